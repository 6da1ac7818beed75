#include "platform/url/domain_to_ascii.h"

#include <unicode/uidna.h>

#include <climits>
#include <memory>

#include "platform/text/utf8.h"

namespace korvela::platform::url {
namespace {

struct IdnaClose {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// CheckBidi and CheckJoiners on, nontransitional processing, UseSTD3ASCIIRules off.
// ICU has no switch for CheckHyphens or VerifyDnsLength: it always reports those
// faults, and to_ascii ignores them below.
const UIDNA* uts46() {
  static const std::unique_ptr<UIDNA, IdnaClose> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
            UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    return std::unique_ptr<UIDNA, IdnaClose>(U_SUCCESS(status) ? opened : nullptr);
  }();
  return idna.get();
}

constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
                                    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                    UIDNA_ERROR_HYPHEN_3_4;

bool to_ascii(const UIDNA* idna, std::string_view domain, std::string& out) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                               out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return false;
    out.resize(static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

// The forbidden domain code points: C0 controls, space, DEL and
// # % / : < > ? @ [ \ ] ^ |.
bool is_forbidden_in_domain(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return true;
  switch (c) {
    case '#': case '%': case '/': case ':': case '<': case '>': case '?':
    case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

Result<std::string, UrlError> domain_to_ascii(std::string_view domain) {
  // Bytes that are not UTF-8 would decode to U+FFFD, which UTS #46 disallows; and
  // ICU counts lengths in int32_t.
  if (!text::is_valid_utf8(domain) || domain.size() > static_cast<std::size_t>(INT32_MAX)) return fail(UrlError::invalid_domain);
  const UIDNA* idna = uts46();
  std::string ascii(domain.size() + 16, '\0');
  if (idna == nullptr || !to_ascii(idna, domain, ascii) || ascii.empty())
    return fail(UrlError::invalid_domain);
  for (char c : ascii)
    if (is_forbidden_in_domain(c)) return fail(UrlError::forbidden_code_point);
  return ascii;
}

}  // namespace korvela::platform::url

// Any text as a credential of custom authentication headers.
//
// - Reading fails only with BadValue "provider credential" or "custom http auth
//   header". An accepted list has at most 8 headers, distinct names that
//   check_custom_header_name accepts, and values of at most 512 bytes without a
//   control character.
// - Applying the same text to a request fails only with those two texts (then
//   with the reading's own error) or "provider authentication" (an empty value, or
//   two names equal in another letter case); on success the request holds exactly
//   the list's headers, in its order.

#include <cstddef>
#include <string>

#include "declaration-catalog/checks/headers.h"
#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/auth/custom_headers.h"
#include "korvela-connector-kit/src/integration/auth/provider_auth.h"

namespace korvela::fuzz {
namespace {

using catalog::IntegrationError;
using kit::auth::CustomHeader;

void check_list(const std::vector<CustomHeader>& headers) {
  FUZZ_CHECK(headers.size() <= kit::auth::kMostCustomHeaders);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    FUZZ_CHECK(kit::auth::check_custom_header_name(headers[i].name).ok());
    FUZZ_CHECK(headers[i].value.size() <= kit::auth::kMaxCustomHeaderValueBytes);
    FUZZ_CHECK(!catalog::checks::has_control_character(headers[i].value.view()));
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(headers[j].name != headers[i].name);
  }
}

void check_text(std::string_view text) {
  const auto read = kit::auth::read_custom_auth_headers(text);
  if (!read) {
    FUZZ_CHECK(read.error() == IntegrationError::bad_value("provider credential") ||
               read.error() == IntegrationError::bad_value("custom http auth header"));
  } else {
    check_list(*read);
  }

  kit::ProviderRequest request;
  request.url = platform::secret::SecretString("https://api.example.com/x");
  const auto applied =
      kit::auth::apply_provider_auth(request, catalog::ProviderAuth{catalog::ProviderAuth::CustomHeaders{}}, text);
  if (!read) {
    FUZZ_CHECK(!applied.ok() && applied.error() == read.error());
    FUZZ_CHECK(request.headers.empty());
    return;
  }
  if (!applied) {
    FUZZ_CHECK(applied.error() == IntegrationError::bad_value("provider authentication"));
    FUZZ_CHECK(request.headers.size() < read->size());
    return;
  }
  FUZZ_CHECK(request.headers.size() == read->size());
  for (std::size_t i = 0; i < read->size(); ++i) {
    FUZZ_CHECK(request.headers[i].name.view() == (*read)[i].name);
    FUZZ_CHECK(request.headers[i].value.view() == (*read)[i].value.view());
    FUZZ_CHECK(!(*read)[i].value.empty());
  }
  FUZZ_CHECK(request.url.view() == "https://api.example.com/x");
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  korvela::fuzz::check_text(korvela::fuzz::as_text(data, size));
  return 0;
}

// Any text as a stored connection record and as the older stored credential.
//
// - Reading a record fails only with BadValue "connection". A record that decodes
//   with version 2 reads for its own provider, with the same fields.
// - The fields of a record that reads, written in the writing form, read back the
//   same; unless the written text is longer than 4096 bytes (the array form and
//   white space make a shorter text), which fails to read with "connection".
// - The older form never crashes; a text it reads still reads with white space
//   around it.

#include <cstddef>
#include <string>

#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/stored_connection.h"

namespace korvela::fuzz {
namespace {

using catalog::IntegrationError;
using kit::ConnectionFields;

bool same_fields(const ConnectionFields& a, const ConnectionFields& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.view() != j->second.view()) return false;
  }
  return true;
}

void check_rewritten(std::string_view provider, const ConnectionFields& fields) {
  const platform::secret::SecretString written = kit::encode_blob(provider, fields);
  const auto again = kit::parse_stored_connection(provider, written.view());
  if (written.size() > kit::kMaxRecordBytes) {
    FUZZ_CHECK(!again.ok() && again.error() == IntegrationError::bad_value("connection"));
    return;
  }
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(same_fields(*again, fields));
  const platform::secret::SecretString twice = kit::encode_blob(provider, *again);
  FUZZ_CHECK(twice.view() == written.view());
}

void check_record(std::string_view text) {
  const auto read = kit::parse_stored_connection("emailbison", text);
  if (!read) {
    FUZZ_CHECK(read.error() == IntegrationError::bad_value("connection"));
  } else {
    check_rewritten("emailbison", *read);
  }
  const auto blob = kit::decode_blob(text);
  if (!blob) return;
  FUZZ_CHECK(text.size() <= kit::kMaxRecordBytes);
  const auto own = kit::parse_stored_connection(blob->provider, text);
  FUZZ_CHECK(own.ok() == (blob->v == kit::kRecordVersion));
  if (!own) return;
  FUZZ_CHECK(same_fields(*own, blob->fields));
  check_rewritten(blob->provider, *own);
}

void check_credential(std::string_view text) {
  const auto blob = kit::decode_credential_blob(text);
  if (!blob) return;
  const auto padded = kit::decode_credential_blob(" \n" + std::string(text) + "\t\r");
  FUZZ_CHECK(padded.ok());
  FUZZ_CHECK(padded->v == blob->v && padded->url == blob->url && padded->token.view() == blob->token.view());
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  const std::string_view text = as_text(data, size);
  check_record(text);
  check_credential(text);
  return 0;
}

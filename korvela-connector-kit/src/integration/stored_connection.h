#pragma once

// The stored connection record of a provider (`Blob`) and the older stored
// credential (`CredentialBlob`): JSON texts that the caller keeps and hands back.
//
// A record holds connection secrets. Every value read from one goes straight into
// a SecretString, and a record is written into one, so nothing decoded or written
// is left behind in freed memory. The readers are strict (one value, only white
// space after it) and take an object of the three members, each once, or an array
// of the three in order. Their ReadError messages are never shown: callers turn
// every failure into their own fixed text.
//
//   auto fields = parse_stored_connection("adyntel", text);  // BadValue "connection"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/reader.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit {

inline constexpr std::string_view kConnection = "connection";

// The connection fields that the instance URL credentials name.
namespace connection_field {
inline constexpr std::string_view kInstanceUrl = "instance_url";
inline constexpr std::string_view kApiToken = "api_token";
inline constexpr std::string_view kClientId = "client_id";
inline constexpr std::string_view kClientSecret = "client_secret";
}  // namespace connection_field

// The longest record text that is read or written.
inline constexpr std::size_t kMaxRecordBytes = 4096;
// The version that every record is written with and the only one that is read.
inline constexpr std::uint8_t kRecordVersion = 2;

// Connection values by field name, in byte order of the names (the order of a
// written record). Each value is wiped when it is replaced or released.
using ConnectionFields = std::map<std::string, platform::secret::SecretString, std::less<>>;

// A stored connection record as read: {"v", "provider", "fields"}.
struct Blob {
  std::uint8_t v = 0;
  std::string provider;
  ConnectionFields fields;
};

// The older stored credential: {"v", "url", "token"}; only read.
struct CredentialBlob {
  std::uint8_t v = 0;
  std::string url;
  platform::secret::SecretString token;
};

// The reading form of a record: at most kMaxRecordBytes, tested before anything is
// decoded; exactly the three members; "v" an integer 0 to 255 as written;
// "fields" an object of strings, where a later value of a repeated name replaces
// (and wipes) the earlier one.
platform::Result<Blob, platform::json::ReadError> decode_blob(std::string_view text);

// The older form: other members are skipped, each of the three must occur once;
// no length limit.
platform::Result<CredentialBlob, platform::json::ReadError> decode_credential_blob(std::string_view text);

// The fields of a record of this provider (byte for byte) and version 2. Every
// failure is BadValue "connection".
platform::Result<ConnectionFields, catalog::IntegrationError> parse_stored_connection(std::string_view provider,
                                                                                      std::string_view text);

// The writing form, byte for byte: compact, members "v", "provider", "fields",
// the fields in name order; strings escape only `"`, `\` and characters below
// U+0020. No length limit here; write_stored_connection applies it.
platform::secret::SecretString encode_blob(std::string_view provider, const ConnectionFields& fields);

}  // namespace korvela::kit

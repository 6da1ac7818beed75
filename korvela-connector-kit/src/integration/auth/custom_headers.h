#pragma once

// Custom authentication headers: a credential text that is a JSON object of
// header names and values, for the built-in entries that let a user send their
// own headers.
//
// The values are secrets: read into SecretString, wiped when the list goes. Names
// are not secrets. Errors are fixed texts and never hold a name or a value.
//
//   auto headers = read_custom_auth_headers(credential);  // [] for a blank text

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit::auth {

inline constexpr std::string_view kCustomHttpAuthHeader = "custom http auth header";

inline constexpr std::size_t kMostCustomHeaders = 8;
inline constexpr std::size_t kMaxCustomHeaderNameLength = 64;
inline constexpr std::size_t kMaxCustomHeaderValueBytes = 512;

struct CustomHeader {
  std::string name;  // as written
  platform::secret::SecretString value;
};

// The headers of a credential, in the order of the object; none for a text that
// is blank after trimming. A name given twice counts once, with its later value in
// the place of the first. BadValue "provider credential" for a text that is no
// JSON object (only white space may follow it), has more than 8 members or a value
// that is no string; BadValue "custom http auth header" for a name that
// check_custom_header_name refuses or a value over 512 bytes or with a control
// character. An empty value passes here.
platform::Result<std::vector<CustomHeader>, catalog::IntegrationError> read_custom_auth_headers(
    std::string_view credential);

// A name of 1 to 64 ASCII letters, digits and "-" that, in lower case, is none of
// "host", "cookie", "connection", "content-type", "content-length" and
// "transfer-encoding"; otherwise BadValue "custom http auth header".
platform::Status<catalog::IntegrationError> check_custom_header_name(std::string_view name);

}  // namespace korvela::kit::auth

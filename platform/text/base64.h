#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4), into
// memory that is wiped: what is encoded is as a rule a secret.
#include <string_view>

#include "platform/secret/secret_string.h"

namespace korvela::platform::text {

// The encoding of the bytes, in a buffer reserved at its final size.
secret::SecretString base64_encode(std::string_view bytes);

}  // namespace korvela::platform::text

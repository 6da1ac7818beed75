#pragma once

// JSON Pointer (RFC 6901): "" is the whole value, "/a/0" the first element of the
// member "a"; "~1" stands for "/" and "~0" for "~" inside a reference token.

#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::platform::json {

// The value at the pointer, or null when the pointer is malformed or leads nowhere.
const Value* resolve_pointer(const Value& root, std::string_view pointer);
Value* resolve_pointer(Value& root, std::string_view pointer);

// A reference token with "~" and "/" escaped, ready to append after a "/".
std::string escape_pointer_token(std::string_view token);

}  // namespace korvela::platform::json

#pragma once

// Reading members of a provider's answer that may be absent or of another type.

#include <span>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::connectors {

// Whether the value is present and a JSON string equal to the text.
bool is_json_text(const platform::json::Value* value, std::string_view text);

// The elements of the member when it is an array; none when the value is no
// object, the member is absent or it is of another type.
std::span<const platform::json::Value> array_member(const platform::json::Value& value, std::string_view key);

}  // namespace korvela::connectors

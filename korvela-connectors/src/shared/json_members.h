#pragma once

// Reading members of an answer or call input that may be absent or of another
// type. A value that is no object has no members.

#include <span>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::connectors {

// Whether the value is present and a JSON string equal to the text.
bool is_json_text(const platform::json::Value* value, std::string_view text);

// The elements of the member when it is an array; none when the value is no
// object, the member is absent or it is of another type.
std::span<const platform::json::Value> array_member(const platform::json::Value& value, std::string_view key);

// The member's text when it is a JSON string; null otherwise (absent included).
inline const std::string* text_member(const platform::json::Value& value, std::string_view key) {
  const platform::json::Value* member = value.get(key);
  return member != nullptr ? member->if_string() : nullptr;
}

// Whether the member is the JSON boolean `expected`; never for any other kind.
inline bool bool_member_is(const platform::json::Value& value, std::string_view key, bool expected) {
  const platform::json::Value* member = value.get(key);
  const bool* flag = member != nullptr ? member->if_bool() : nullptr;
  return flag != nullptr && *flag == expected;
}

}  // namespace korvela::connectors

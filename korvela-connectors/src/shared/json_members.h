#pragma once

// Reading one member of an answer or call input by its JSON kind. A value that is
// no object has no members.

#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::connectors {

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

/*
 * Reads JSON members without failing: an absent member and one of the wrong type both give false
 * or an empty span.
 */
#include "korvela-connectors/src/shared/json_members.h"

#include <string>

namespace korvela::connectors {

bool is_json_text(const platform::json::Value* value, std::string_view text) {
  const std::string* held = value != nullptr ? value->if_string() : nullptr;
  return held != nullptr && *held == text;
}

std::span<const platform::json::Value> array_member(const platform::json::Value& value, std::string_view key) {
  const platform::json::Value* member = value.get(key);
  const platform::json::Array* elements = member != nullptr ? member->if_array() : nullptr;
  if (elements == nullptr) return {};
  // The span views the array inside the value, so it must not outlive it.
  return *elements;
}

}  // namespace korvela::connectors

#pragma once

// Finding the JSON object or array in a model's answer text.

#include <optional>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::connectors::ai_answer {

// The first of three tries that reads as an object or an array: the whole text
// trimmed; the first fenced block (from the line after its opening ``` to the next
// ```); the slice from the first "{" to the brace that closes it, whose reading is
// final. Strings, numbers, literals and unreadable slices count as not found.
std::optional<platform::json::Value> json_from_text(std::string_view text);

}  // namespace korvela::connectors::ai_answer

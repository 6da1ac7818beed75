#pragma once

// Making JSON values that the hooks hand back: every value owns its texts, so a
// result never refers into the input or the answer it was made from.

#include <string_view>

#include "platform/json/value.h"

namespace korvela::connectors {

// A JSON string holding a copy of the text.
platform::json::Value make_json_string(std::string_view text);

// A deep copy: objects keep their member order, numbers their written text.
platform::json::Value copy_json_value(const platform::json::Value& value);

}  // namespace korvela::connectors

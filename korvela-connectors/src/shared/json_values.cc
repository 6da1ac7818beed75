#include "korvela-connectors/src/shared/json_values.h"

#include <string>

namespace korvela::connectors {

platform::json::Value make_json_string(std::string_view text) { return platform::json::Value(std::string(text)); }

// The value type copies deeply, number texts included.
platform::json::Value copy_json_value(const platform::json::Value& value) { return value; }

}  // namespace korvela::connectors

#pragma once

// Holding an AI answer to the output schema of its column, the last step of the
// extract answers of both AI providers.

#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-model/src/model/output_schema.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors {

inline constexpr std::string_view kNotJsonObject = "the answer is not a JSON object";

// The AI answer unchanged when its "json" follows the whole schema. An answer
// without "json" is FieldError "answer" "the answer is not a JSON object"; a
// "json" that does not follow the schema is the answer check's error.
platform::Result<platform::json::Value, catalog::IntegrationError> hold_to_schema(
    platform::json::Value answer, const model::output_schema::OutputSchema& schema);

}  // namespace korvela::connectors

#pragma once

// The "web_search" input of an AI method.

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::ai_answer {

inline constexpr catalog::FixedText kWebSearch = "web_search";

// Whether the call input asks for web search. Absent, null or a blank text: no; a
// boolean: itself; a text that is "true" or "false" once trimmed and lowered in
// ASCII: that. Any other text or type is BadValue "web_search".
platform::Result<bool, catalog::IntegrationError> read_web_search(const platform::json::Value& input);

}  // namespace korvela::connectors::ai_answer

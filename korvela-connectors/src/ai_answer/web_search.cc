/*
 * Reads the web search switch from a call input, trying the absent and null cases first, then a
 * flag, then a blank text, and refusing what is left.
 */
#include "korvela-connectors/src/ai_answer/web_search.h"

#include <string>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::ai_answer {

platform::Result<bool, catalog::IntegrationError> read_web_search(const platform::json::Value& input) {
  const platform::json::Value* value = input.get(kWebSearch);
  if (value == nullptr || value->is_null()) return false;
  // The outer optional tells whether a flag was found, so a found false returns here and does not
  // fall through to the error.
  if (std::optional<bool> flag = kit::optional_bool_input(input, kWebSearch)) return *flag;
  if (const std::string* text = value->if_string(); text != nullptr && is_blank(*text)) return false;
  return platform::fail(catalog::IntegrationError::bad_value(kWebSearch));
}

}  // namespace korvela::connectors::ai_answer

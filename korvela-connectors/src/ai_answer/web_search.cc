#include "korvela-connectors/src/ai_answer/web_search.h"

#include <string>

#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::ai_answer {

platform::Result<bool, catalog::IntegrationError> read_web_search(const platform::json::Value& input) {
  const platform::json::Value* value = input.get(kWebSearch);
  if (value == nullptr || value->is_null()) return false;
  if (const bool* flag = value->if_bool()) return *flag;
  if (const std::string* text = value->if_string()) {
    const std::string word = ascii_lower(trim_white_space(*text));
    if (word.empty() || word == "false") return false;
    if (word == "true") return true;
  }
  return platform::fail(catalog::IntegrationError::bad_value(kWebSearch));
}

}  // namespace korvela::connectors::ai_answer

#include "korvela-connectors/src/emailbison/mod.h"

#include <algorithm>
#include <array>

#include "declaration-catalog/builtin_declarations.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/emailbison/answers.h"
#include "korvela-connectors/src/emailbison/bodies.h"
#include "korvela-connectors/src/emailbison/connection.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::emailbison {

namespace {

using catalog::IntegrationError;
using platform::fail;
using platform::json::Value;

// The paging of a list import owns these inputs, whatever they hold.
constexpr std::array<std::string_view, 2> kPagingInputs = {"cursor", "page"};

bool is_query_text_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '.' || c == '@' || c == '_';
}

// A whole number read from its written text as 64 bits unsigned or signed, or as a
// finite whole double of at most 2^53; its decimal text always meets the text rule.
bool is_whole_number(const platform::json::Number& number) {
  return read_u64_text(number.written()).has_value() || kit::integral_number(number).has_value();
}

// Whether a query value may be sent: null and blank texts are skipped, so they pass.
bool is_plain_query_value(const Value& value) {
  switch (value.type()) {
    case platform::json::Type::null:
    case platform::json::Type::boolean:
      return true;
    case platform::json::Type::number:
      return is_whole_number(*value.if_number());
    case platform::json::Type::string: {
      const std::string_view text = trim_white_space(*value.if_string());
      return text.size() <= kMaxQueryTextBytes && std::all_of(text.begin(), text.end(), is_query_text_character);
    }
    case platform::json::Type::array:
    case platform::json::Type::object:
      return false;
  }
  return false;
}

}  // namespace

platform::Status<IntegrationError> input_check(std::string_view method, const Value& input) {
  const catalog::ConnectorDeclaration* declaration = catalog::emailbison::declaration();
  if (declaration == nullptr) return fail(IntegrationError::bad_value(kit::kIntegrationDeclaration));
  auto found = kit::find_method(*declaration, method);
  if (!found) return platform::Done{};
  for (const catalog::RequestField& field : found->declared.fields) {
    if (field.place != model::PlaceFile::query) continue;
    if (std::find(kPagingInputs.begin(), kPagingInputs.end(), field.input) != kPagingInputs.end()) continue;
    const Value* value = input.get(field.input);
    // The declaration lives for the process, so the error may name its input key.
    if (value != nullptr && !is_plain_query_value(*value)) return fail(IntegrationError::bad_value(field.input));
  }
  return platform::Done{};
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.instance_url = always_decides<&instance_url>;
  hooks.read_api_token = always_decides<&read_api_token>;
  hooks.read_connection = always_decides<&read_connection>;
  hooks.connection_test = always_decides<&connection_test>;
  hooks.input_check = always_decides<&input_check>;
  hooks.request_body = &bodies::request_body;
  hooks.answer = &answer;
  hooks.answer_is_empty = [](std::string_view method, const Value& result) -> kit::HookOutcome<bool> {
    return answer_is_empty(method, result);
  };
  hooks.error_code = &error_code;
}

}  // namespace korvela::connectors::emailbison

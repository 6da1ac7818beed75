#include "korvela-connectors/src/emailbison/mod.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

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
#include "platform/text/decimal.h"

namespace korvela::connectors::emailbison {

namespace {

using catalog::IntegrationError;
using platform::fail;
using platform::json::Value;

// The paging of a list import owns these inputs, whatever they hold.
constexpr std::array<std::string_view, 2> kPagingInputs = {"cursor", "page"};

bool is_paging_input(std::string_view key) {
  return std::find(kPagingInputs.begin(), kPagingInputs.end(), key) != kPagingInputs.end();
}

bool is_query_text_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '.' || c == '@' || c == '_';
}

bool meets_query_text_rule(std::string_view text) {
  return text.size() <= kMaxQueryTextBytes && std::all_of(text.begin(), text.end(), is_query_text_character);
}

// A whole number's decimal text, read from its written text as 64 bits unsigned
// or signed, or as a finite whole double of at most 2^53.
std::optional<std::string> whole_number_text(const platform::json::Number& number) {
  if (auto whole = read_u64_text(number.written())) return platform::text::decimal(*whole);
  if (auto whole = kit::integral_number(number)) return platform::text::decimal(*whole);
  return std::nullopt;
}

// The text a query value is judged by and sent as: a boolean's word, a whole
// number's decimal digits, a text trimmed; empty for null and a blank text, which
// are skipped. None for a value without such a text (an array, an object, a
// number that is not whole).
std::optional<std::string> judged_text(const Value& value) {
  switch (value.type()) {
    case platform::json::Type::null:
      return std::string();
    case platform::json::Type::boolean:
      return std::string(*value.if_bool() ? "true" : "false");
    case platform::json::Type::number:
      return whole_number_text(*value.if_number());
    case platform::json::Type::string:
      return std::string(trim_white_space(*value.if_string()));
    case platform::json::Type::array:
    case platform::json::Type::object:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

platform::Status<IntegrationError> input_check(std::string_view method, const Value& input) {
  const catalog::ConnectorDeclaration* declaration = catalog::emailbison::declaration();
  if (declaration == nullptr) return fail(IntegrationError::bad_value(kit::kIntegrationDeclaration));
  auto found = kit::find_method(*declaration, method);
  if (!found) return platform::Done{};
  for (const catalog::RequestField& field : found->declared.fields) {
    if (field.place != model::PlaceFile::query || is_paging_input(field.input)) continue;
    const Value* value = input.get(field.input);
    if (value == nullptr) continue;
    const std::optional<std::string> text = judged_text(*value);
    // The declaration lives for the process, so the error may name its input key.
    if (!text || !meets_query_text_rule(*text)) return fail(IntegrationError::bad_value(field.input));
  }
  return platform::Done{};
}

// Speaks only for a value that the field's kind would drop: what the kind reads is
// sent as the kind writes it (a text "TRUE" in a boolean field stays "true").
kit::HookOutcome<std::string> query_text(std::string_view, const kit::RequestField& field, const Value& input) {
  if (field.kind.variant == kit::FieldKind::Variant::choice || is_paging_input(field.input)) return kit::kNotHandled;
  const Value* value = input.get(field.input);
  if (value == nullptr || kit::coerce_declared_input(value, field.kind)) return kit::kNotHandled;
  // The input check ran first in the same walk, so a text given here meets its rule.
  std::optional<std::string> text = judged_text(*value);
  if (!text || text->empty()) return kit::kNotHandled;
  return std::move(*text);
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.instance_url = always_decides<&instance_url>;
  hooks.read_api_token = always_decides<&read_api_token>;
  hooks.read_connection = always_decides<&read_connection>;
  hooks.connection_test = always_decides<&connection_test>;
  hooks.input_check = always_decides<&input_check>;
  hooks.query_text = &query_text;
  hooks.request_body = &bodies::request_body;
  hooks.answer = &answer;
  hooks.answer_is_empty = [](std::string_view method, const Value& result) -> kit::HookOutcome<bool> {
    return answer_is_empty(method, result);
  };
  hooks.error_code = &error_code;
}

}  // namespace korvela::connectors::emailbison

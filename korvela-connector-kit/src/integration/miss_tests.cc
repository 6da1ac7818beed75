// Miss tests: the provider's own test, the rules of the declared result, the
// declaration's "miss", and a null answer, in that order.

#include "korvela-connector-kit/src/integration/miss_tests.h"

#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "platform/json/pointer.h"
#include "platform/text/white_space.h"

namespace korvela::kit {

namespace {

using platform::json::Value;
using Test = model::TestFile::Variant;

// A JSON string that holds more than white space.
bool is_present_text(const Value& value) {
  const std::string* text = value.if_string();
  return text != nullptr && !platform::text::is_blank(*text);
}

bool is_filled(const Value& value) {
  switch (value.type()) {
    case platform::json::Type::null:
      return false;
    case platform::json::Type::boolean:
      return *value.if_bool();
    case platform::json::Type::number:
      return true;
    case platform::json::Type::string:
      return is_present_text(value);
    case platform::json::Type::array:
      return !value.if_array()->empty();
    case platform::json::Type::object:
      return !value.if_object()->empty();
  }
  return false;
}

// A rule's test on the value at its pointer, or on nothing (null found).
bool test_holds(const model::TestFile& test, const Value* found) {
  switch (test.variant) {
    case Test::equals: {
      const std::string* text = found != nullptr ? found->if_string() : nullptr;
      return text != nullptr && *text == test.text;
    }
    case Test::is: {
      const bool* flag = found != nullptr ? found->if_bool() : nullptr;
      return flag != nullptr && *flag == test.value;
    }
    case Test::blank: {
      if (found == nullptr || found->is_null()) return true;
      const std::string* text = found->if_string();
      return text != nullptr && platform::text::is_blank(*text);
    }
    case Test::present:
      return found != nullptr && is_present_text(*found);
    case Test::filled:
      return found != nullptr && is_filled(*found);
    case Test::zero: {
      // By the value its text reads as, so 0.0, -0 and 0e5 are zero too.
      const platform::json::Number* number = found != nullptr ? found->if_number() : nullptr;
      return number != nullptr && number->as_double() == 0.0;
    }
    case Test::any:
      return true;
  }
  return false;
}

}  // namespace

model::OutcomeClass classify_answer(const catalog::IntegrationResult& result, const Value& answer) {
  for (const catalog::ResultRule& rule : result.rules) {
    if (test_holds(rule.test, platform::json::resolve_pointer(answer, rule.at))) return rule.outcome;
  }
  return model::OutcomeClass::unknown;
}

bool answer_matches(const Value& answer, const catalog::Match& match) {
  const Value* found = platform::json::resolve_pointer(answer, match.at);
  const std::string* text = found != nullptr ? found->if_string() : nullptr;
  return text != nullptr && *text == match.equals;
}

bool ProviderInstance::is_miss(std::string_view method, const Value& answer) const {
  // A provider's own test decides when it answers; one that fails cannot make
  // is_miss fail, so its error is dropped like a declined call.
  HookOutcome<bool> own = call_hook(definition_->hooks.answer_is_empty, method, answer);
  if (own.has_value()) return own.value();

  if (const catalog::ConnectorDeclaration* declaration = definition_->declaration()) {
    auto found = find_method(*declaration, method);
    // A declared result decides alone, whatever class its rules give.
    if (found && found->method.result) {
      return classify_answer(*found->method.result, answer) == model::OutcomeClass::not_found;
    }
    if (declaration->miss && answer_matches(answer, *declaration->miss)) return true;
  }
  return answer.is_null();
}

}  // namespace korvela::kit

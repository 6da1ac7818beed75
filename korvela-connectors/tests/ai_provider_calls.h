#pragma once

// Calls of an AI provider as a caller makes them, each outcome written as one
// text that a table of cases can hold: the compact JSON of a body or an answer,
// or the error as "<kind> <text>".

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_integration.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors::testing {

// A column's schema in canonical form, which reading keeps as it stands.
inline constexpr std::string_view kIndustrySchema =
    R"({"type":"object","properties":{"industry":{"type":"string"}},"required":["industry"],"additionalProperties":false})";

// An input text that ends with the schema: the text before it opens the member.
inline std::string with_industry_schema(std::string_view before) {
  return std::string(before) + std::string(kIndustrySchema) + "}";
}

inline std::string describe(const catalog::IntegrationError& error) {
  using E = catalog::IntegrationError;
  if (const auto* bad = error.get<E::BadValue>()) return "BadValue " + std::string(bad->text);
  if (const auto* missing = error.get<E::MissingValue>()) return "MissingValue " + std::string(missing->text);
  if (const auto* unusable = error.get<E::UnusableAnswer>()) return "UnusableAnswer " + std::to_string(unusable->reason);
  if (const auto* field = error.get<E::FieldError>()) {
    return "FieldError " + field->field.value_or("-") + ": " + field->message;
  }
  if (error.get<E::MethodNotHandled>() != nullptr) return "MethodNotHandled";
  return "error of kind " + std::to_string(error.kind_number());
}

inline std::string describe(const platform::Result<platform::json::Value, catalog::IntegrationError>& result) {
  return result ? platform::json::write_compact(*result) : describe(result.error());
}

// The body that build_request makes of the input ("no body" when it sends none),
// or its error. check_input must agree: it passes exactly when the build does and
// refuses with the same error.
inline std::string built_body(const kit::ProviderIntegration& provider, std::string_view method,
                              std::string_view input_text) {
  const platform::json::Value input = parse(input_text);
  auto checked = provider.check_input(method, input);
  auto request = provider.build_request(method, input);
  if (!request) {
    EXPECT_FALSE(checked.ok()) << "check_input passed what build_request refused";
    if (!checked.ok()) {
      EXPECT_EQ(checked.error(), request.error());
    }
    return describe(request.error());
  }
  EXPECT_TRUE(checked.ok()) << "check_input refused what build_request built: "
                            << (checked.ok() ? std::string() : describe(checked.error()));
  return request->body ? platform::json::write_compact(*request->body) : "no body";
}

// The row's answer that map_answer makes of a recorded answer, or its error.
inline std::string mapped_answer(const kit::ProviderIntegration& provider, std::string_view method,
                                 std::string_view answer_text) {
  return describe(provider.map_answer(method, 200, parse(answer_text)));
}

inline std::string extracted_answer(const kit::ProviderIntegration& provider, std::string_view method,
                                    std::string_view answer_text, std::string_view input_text) {
  return describe(provider.map_answer_with_input(method, 200, parse(answer_text), parse(input_text)));
}

}  // namespace korvela::connectors::testing

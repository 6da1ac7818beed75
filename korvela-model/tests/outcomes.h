#pragma once

// Test support: JSON values from text, and the outcome of a schema operation as
// one text (the compact JSON it gave, or its error's message), so that a table
// of cases can hold either.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace korvela::model::output_schema::testing {

inline platform::json::Value json(std::string_view text) {
  auto parsed = platform::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : platform::json::Value();
}

// The message of a FieldError at the expected field.
inline std::string message_at(const catalog::IntegrationError& error, std::string_view field) {
  const auto* fault = error.get<catalog::IntegrationError::FieldError>();
  if (!fault) return "(not a FieldError)";
  EXPECT_EQ(fault->field, std::optional<std::string>(field));
  return fault->message;
}

inline std::string outcome(const platform::Result<platform::json::Value, catalog::IntegrationError>& result) {
  if (!result.ok()) return message_at(result.error(), "schema");
  return platform::json::write_compact(result.value());
}

inline std::string outcome(
    const platform::Result<std::optional<platform::json::Value>, catalog::IntegrationError>& result) {
  if (!result.ok()) return message_at(result.error(), "schema");
  if (!result.value()) return "(none)";
  return platform::json::write_compact(*result.value());
}

inline std::string outcome(const platform::Status<catalog::IntegrationError>& status, std::string_view field) {
  if (!status.ok()) return message_at(status.error(), field);
  return "ok";
}

}  // namespace korvela::model::output_schema::testing

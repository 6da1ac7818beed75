#pragma once

// The check of a model's JSON answer against an output schema: a walk over the
// answer and the schema together that refuses the first value of the wrong kind,
// an extra or a missing field, or a text outside its choices, as a FieldError at
// "answer" worded for the person who wrote the column. It changes nothing.
//
// The schema is meant to be canonical (as check_limits gives it), but any JSON
// value may be passed: a node that is not of that form is reported as "the
// schema is not v1", never otherwise.
//
// Answer paths are schema paths: "/" and the name for a field, "/*" for every
// element of a list (elements are not numbered).
//
//   auto checked = check_answer(schema, answer, "");

#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-model/src/model/schema_types.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::model::output_schema {

inline constexpr std::string_view kAnswerField = "answer";

platform::Status<catalog::IntegrationError> check_answer(const platform::json::Value& schema,
                                                         const platform::json::Value& answer, std::string_view path);

// Checks every element against the items node, at the path followed by "/*".
platform::Status<catalog::IntegrationError> check_answer_items(const platform::json::Value& items,
                                                               const platform::json::Array& elements,
                                                               std::string_view path);

catalog::IntegrationError not_v1_error();
// "the answer is missing field " and the missing field's path.
catalog::IntegrationError missing_answer_field_error(std::string_view path);
// A FieldError at "answer" with the given message.
catalog::IntegrationError answer_field_error(std::string message);

// Whether the list holds the text among its text members, byte for byte.
bool enum_contains(const platform::json::Array& list, std::string_view text);

}  // namespace korvela::model::output_schema

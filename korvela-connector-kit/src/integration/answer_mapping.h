#pragma once

// A provider's answer turned into the row's answer by the method's declared outputs:
// an object that starts with "provider" and "operation" and then holds one key per
// output that found a value, in output order. The answer is only read: pointers
// resolve in place and only the chosen values are copied. Pointers that lead
// nowhere, values of another type and empty texts yield nothing; the mapping
// itself fails only for a method the declaration lacks.
//
//   auto row = map_method_answer(declaration, "find_work_email", answer);

#include <span>
#include <string_view>
#include <vector>

#include "declaration-catalog/connector_declaration.h"
#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::kit {

// The field of every error that answer_error builds.
inline constexpr std::string_view kAnswerField = "answer";
// The text that joins the texts of a join output.
inline constexpr std::string_view kJoinSeparator = ", ";

// The row's answer from the declared outputs of the first declared method with the
// id: the method's own outputs, then the file-level outputs whose key no method
// output has. BadValue "integration method" when no declared method has the id.
platform::Result<platform::json::Value, catalog::IntegrationError> map_method_answer(
    const catalog::ConnectorDeclaration& declaration, std::string_view method, const platform::json::Value& answer);

// The texts of at least one byte found at the pointer in each value, in order, as
// views into the values.
std::vector<std::string_view> collect_texts_at_pointer(std::span<const platform::json::Value> values,
                                                       std::string_view pointer);

// An answer that a provider module cannot use: FieldError on "answer" with a copy of
// the message.
catalog::IntegrationError answer_error(std::string_view message);

}  // namespace korvela::kit

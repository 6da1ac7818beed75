/*
 * Lets an AI answer through only after its "json" member was found and checked against the schema;
 * the answer's other members are not looked at and come back with it.
 */
#include "korvela-connectors/src/shared/schema_answer.h"

#include <utility>

#include "korvela-connector-kit/src/integration/answer_mapping.h"

namespace korvela::connectors {

platform::Result<platform::json::Value, catalog::IntegrationError> hold_to_schema(
    platform::json::Value answer, const model::output_schema::OutputSchema& schema) {
  const platform::json::Value* json = answer.get("json");
  if (json == nullptr) return platform::fail(kit::answer_error(kNotJsonObject));
  if (auto checked = model::output_schema::check_answer(schema, *json, ""); !checked) {
    return platform::fail(std::move(checked).error());
  }
  return answer;
}

}  // namespace korvela::connectors

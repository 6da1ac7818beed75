#pragma once

// The output schema of an AI answer column: the JSON schema that a model's answer
// must follow, given as the call input "schema", a JSON object or the JSON text
// of one.
//
// read_schema_input accepts a schema already in canonical form (and gives it back
// with its nullable pairs ordered and its objects' "required" and
// "additionalProperties" filled in), rewrites one written in ordinary JSON Schema
// where it can (references to the root's "$defs" and "definitions" inlined, then
// normalised), and refuses the rest with a FieldError at "schema" whose message
// names the place at fault. check_answer (answer_check.h) then holds the model's
// answer to the schema.
//
// Nothing here keeps state: every call reads and checks the schema afresh. Edits
// follow the JSON value's own rules, so the order of keys in a returned schema
// shows them: a key set again keeps its place, a new key is appended, and a
// removed key's place is taken by the object's last key.
//
//   auto schema = read_schema_input(call_input);
//   if (!schema.ok()) return fail(std::move(schema).error());
//   if (*schema) ... check_answer(**schema, answer, "") ...

#include <optional>

#include "declaration-catalog/integration_error.h"
#include "korvela-model/src/model/answer_check.h"
#include "korvela-model/src/model/schema_checks.h"
#include "korvela-model/src/model/schema_inlining.h"
#include "korvela-model/src/model/schema_normalize.h"
#include "korvela-model/src/model/schema_types.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::model::output_schema {

// None when the call input is not an object, has no "schema", or holds null or a
// blank text there. A schema that passes the checks only once rewritten is
// refused, when it cannot be, with the rewritten schema's fault wrapped as
// "this column's saved schema cannot run (...); edit this column's fields".
platform::Result<std::optional<OutputSchema>, catalog::IntegrationError> read_schema_input(
    const platform::json::Value& call_input);

}  // namespace korvela::model::output_schema

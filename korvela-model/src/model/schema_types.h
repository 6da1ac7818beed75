#pragma once

// What the output schema's checks and the answer check share: the seven type
// names, schema paths and their place texts, the nullable pair, and the error of
// a faulty schema.
//
// A schema path names a node: empty for the root, the parent's path then "/" and
// the name for a property, the parent's path then "/*" for an array's items; an
// optional node's value node has the optional node's own path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "platform/json/value.h"

namespace korvela::model::output_schema {

// The checked schema of an AI answer column, in canonical form: a JSON object
// whose root is of type "object", every object listing all its properties in
// "required" with "additionalProperties" false, and every optional value written
// as "anyOf" of its schema and the null schema, in that order.
using OutputSchema = platform::json::Value;

// The type names of a schema, in their fixed order.
enum class SchemaType : std::uint8_t { string, number, integer, boolean, object, array, null };

// The type a name stands for; none for any other text.
std::optional<SchemaType> schema_type_of(std::string_view name);
std::string_view type_name(SchemaType type);

// "the schema" for the root, else "field " and the path.
std::string path_text(std::string_view path);

// The value's node of a nullable pair: an object whose "anyOf" is a list of two
// members of which exactly one is a null branch (an object whose "type" is the
// text "null"). None for every other value.
const platform::json::Value* is_nullable_any_of(const platform::json::Value& node);

// {"type":"null"}
platform::json::Value null_schema();
// The "anyOf" list of an optional node: the value's node, then the null schema.
platform::json::Value nullable_pair(platform::json::Value value);

inline constexpr std::string_view kSchemaField = "schema";

// A fault of an output schema: a FieldError at "schema".
catalog::IntegrationError schema_error(std::string message);

}  // namespace korvela::model::output_schema

/*
 * Converts between type names and SchemaType through one table, turns schema paths into the place
 * texts of messages, and recognises and builds the two-member "anyOf" list that lets a value be
 * null. Recognition takes the null branch on either side, while building puts the value first and
 * the null schema second.
 */
#include "korvela-model/src/model/schema_types.h"

#include <utility>

namespace korvela::model::output_schema {
namespace {

using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

struct TypeName {
  SchemaType type;
  std::string_view name;
};

// Rows follow the order of SchemaType's enumerators, because type_name uses the enumerator's value
// as the row index. A type added in the middle of one must go in the same place in the other.
constexpr TypeName kTypeNames[] = {
    {SchemaType::string, "string"}, {SchemaType::number, "number"}, {SchemaType::integer, "integer"},
    {SchemaType::boolean, "boolean"}, {SchemaType::object, "object"}, {SchemaType::array, "array"},
    {SchemaType::null, "null"},
};

constexpr std::string_view kRootPlace = "the schema";
constexpr std::string_view kFieldPlace = "field ";

bool is_null_branch(const Value& member) {
  const Value* type = member.get("type");
  const std::string* name = type ? type->if_string() : nullptr;
  return name && *name == "null";
}

}  // namespace

std::optional<SchemaType> schema_type_of(std::string_view name) {
  for (const TypeName& row : kTypeNames)
    if (row.name == name) return row.type;
  return std::nullopt;
}

std::string_view type_name(SchemaType type) {
  return kTypeNames[static_cast<std::size_t>(type)].name;
}

std::string path_text(std::string_view path) {
  if (path.empty()) return std::string(kRootPlace);
  std::string text(kFieldPlace);
  text += path;
  return text;
}

const Value* is_nullable_any_of(const Value& node) {
  const Value* any_of = node.get("anyOf");
  const Array* members = any_of ? any_of->if_array() : nullptr;
  if (!members || members->size() != 2) return nullptr;
  bool first_null = is_null_branch((*members)[0]);
  bool second_null = is_null_branch((*members)[1]);
  // Equal flags cover two cases at once: neither member is a null branch, or both are, and then no
  // single member is the value's node.
  if (first_null == second_null) return nullptr;
  return first_null ? &(*members)[1] : &(*members)[0];
}

Value null_schema() {
  Object schema;
  schema.append_new("type", Value("null"));
  return Value(std::move(schema));
}

Value nullable_pair(Value value) {
  Array pair;
  pair.reserve(2);
  pair.push_back(std::move(value));
  pair.push_back(null_schema());
  return Value(std::move(pair));
}

catalog::IntegrationError schema_error(std::string message) {
  return catalog::IntegrationError::field_error(std::string(kSchemaField), std::move(message));
}

}  // namespace korvela::model::output_schema

#include "korvela-model/src/model/schema_normalize.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "korvela-model/src/model/schema_types.h"
#include "platform/random/seeded_hash.h"

namespace korvela::model::output_schema {
namespace {

using platform::json::Array;
using platform::json::Member;
using platform::json::Object;
using platform::json::Value;

// Removed from every object, in this order.
constexpr std::string_view kStrippedKeys[] = {
    "format",   "pattern",  "minLength",     "maxLength",     "minimum",    "maximum",
    "exclusiveMinimum", "exclusiveMaximum", "minItems", "maxItems", "uniqueItems", "minProperties",
    "maxProperties", "multipleOf", "default", "title", "examples", "$schema", "$id", "$comment",
    "readOnly", "writeOnly", "deprecated", "contentEncoding", "contentMediaType",
};

using TextSet =
    std::unordered_set<std::string_view, platform::random::SeededTextHash, platform::random::TextEqual>;

bool is_false(const Value& value) { return value.if_bool() && !*value.if_bool(); }

// {"anyOf": [value, {"type": "null"}]}, then "description" when one is given.
Value optional_of(Value value, std::optional<Value> description) {
  Object optional;
  optional.append_new("anyOf", nullable_pair(std::move(value)));
  if (description) optional.append_new("description", std::move(*description));
  return Value(std::move(optional));
}

void strip_keys(Object& node) {
  for (std::string_view key : kStrippedKeys) node.remove(key);
  if (const Value* additional = node.find("additionalProperties"); additional && !is_false(*additional))
    node.remove("additionalProperties");
  std::optional<Value> constant = node.remove("const");
  if (constant && constant->is_string() && !node.contains("enum")) {
    Array choices;
    choices.push_back(std::move(*constant));
    node.set("enum", Value(std::move(choices)));
  }
}

// The other type of a "type" list whose text members are exactly two, one of
// them "null" and the other not. Members that are not text are not counted.
std::optional<std::string> type_beside_null(const Object& node) {
  const Value* type = node.find("type");
  const Array* list = type ? type->if_array() : nullptr;
  if (!list) return std::nullopt;
  const std::string* texts[2] = {nullptr, nullptr};
  std::size_t count = 0;
  for (const Value& member : *list) {
    const std::string* text = member.if_string();
    if (!text) continue;
    if (count == 2) return std::nullopt;
    texts[count++] = text;
  }
  if (count != 2) return std::nullopt;
  bool first_null = *texts[0] == "null";
  bool second_null = *texts[1] == "null";
  if (first_null == second_null) return std::nullopt;
  return first_null ? *texts[1] : *texts[0];
}

std::optional<std::string_view> inferred_type(const Object& node) {
  const Value* choices = node.find("enum");
  if (const Array* list = choices ? choices->if_array() : nullptr) {
    if (std::all_of(list->begin(), list->end(), [](const Value& member) { return member.is_string(); }))
      return "string";
  }
  if (node.contains("properties")) return "object";
  if (node.contains("items")) return "array";
  return std::nullopt;
}

void normalize_properties(Object& node) {
  TextSet listed;
  if (const Value* required = node.find("required"); required && required->is_array())
    for (const Value& name : *required->if_array())
      if (const std::string* text = name.if_string()) listed.insert(*text);

  Array names;
  Object& properties = *node.find("properties")->if_object();
  names.reserve(properties.size());
  for (Member& property : properties) {
    normalize(property.value);
    if (!listed.contains(property.key) && !is_nullable_any_of(property.value)) {
      std::optional<Value> description;
      if (Object* object = property.value.if_object()) description = object->remove("description");
      property.value = optional_of(std::move(property.value), std::move(description));
    }
    names.emplace_back(property.key);
  }
  node.set("required", Value(std::move(names)));
}

// What follows once the node's keys are stripped and its type list resolved:
// the type inferred, then the nodes inside normalised.
void normalize_inside(Object& node) {
  if (!node.contains("type") && !node.contains("anyOf"))
    if (std::optional<std::string_view> type = inferred_type(node)) node.append_new("type", Value(*type));
  if (Value* items = node.find("items")) normalize(*items);
  if (Value* any_of = node.find("anyOf"); any_of && any_of->is_array())
    for (Value& member : *any_of->if_array()) normalize(member);
  if (const Value* properties = node.find("properties"); properties && properties->is_object())
    normalize_properties(node);
}

// A node typed by a list of a type and "null" becomes the optional node of that
// type. Normalising the single-typed node again in full would find nothing more
// to strip or resolve, so only what follows those steps runs on it.
void make_optional_type(Value& node, std::string type) {
  Object& object = *node.if_object();
  object.set("type", Value(std::move(type)));
  if (Value* choices = object.find("enum"); choices && choices->is_array()) {
    Array& list = *choices->if_array();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Value& member) { return member.is_null(); }),
               list.end());
  }
  std::optional<Value> description = object.remove("description");
  normalize_inside(object);
  node = optional_of(std::move(node), std::move(description));
}

}  // namespace

void normalize(Value& node) {
  Object* object = node.if_object();
  if (!object) return;
  strip_keys(*object);
  if (std::optional<std::string> type = type_beside_null(*object)) {
    make_optional_type(node, std::move(*type));
    return;
  }
  normalize_inside(*object);
}

}  // namespace korvela::model::output_schema

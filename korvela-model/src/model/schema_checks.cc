/*
 * Validates a schema by walking a copy of it and completing that copy on the way. check_limits
 * tests the size and the root type, then starts check_node at the root. check_node sends anyOf
 * nodes to check_optional and objects to check_object, and both return to it for the nodes inside
 * them; for a list it calls itself on the items. One Counters object is passed through the whole
 * walk and compared with the limits only afterwards, so a fault in a node is reported before a
 * total that is too high. On failure the half-completed copy is discarded.
 */
#include "korvela-model/src/model/schema_checks.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "platform/json/writer.h"
#include "platform/random/seeded_hash.h"
#include "platform/text/utf8.h"

namespace korvela::model::output_schema {
namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::Status;
using platform::json::Array;
using platform::json::Member;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kNotAnObjectSchema = "the schema must be an object (\"type\": \"object\")";
constexpr std::string_view kTooManyValues = "the schema has more than 30 values";
constexpr std::string_view kTooManyOptionals = "the schema has more than 16 optional (nullable) values";

// These follow the place text of the node at fault.
constexpr std::string_view kNestedTooDeep = " is nested too deep (3 levels at most)";
constexpr std::string_view kNotASchemaObject = " must be a schema object";
constexpr std::string_view kBadDescription = ": a description is text of 300 characters at most";
constexpr std::string_view kAnyOfStandsAlone = ": anyOf stands alone, as [type, {\"type\": \"null\"}]";
constexpr std::string_view kAnyOfOnlyOptional =
    ": anyOf is only for an optional value, [type, {\"type\": \"null\"}]";
constexpr std::string_view kNeedsType = " needs a type";
constexpr std::string_view kTypeList =
    ": write an optional value as anyOf [type, {\"type\": \"null\"}], not a type list";
constexpr std::string_view kBadEnum = ": enum is a list of text choices on a string";
constexpr std::string_view kTooManyChoices = ": enum has more than 50 choices";
constexpr std::string_view kItemsOnArray = ": items belongs on an array";
constexpr std::string_view kPropertiesOnObject = ": properties belong on an object";
constexpr std::string_view kArrayNeedsItems = ": an array needs one items schema";
constexpr std::string_view kAdditionalPropertiesFalse = ": additionalProperties must be false";
constexpr std::string_view kNeedsProperty = " needs at least one property";
constexpr std::string_view kRequiredNotList = ": required is a list of names";
constexpr std::string_view kRequiredIncomplete =
    ": required must list every property once; make an optional one nullable";
// Around a key: [place] ": \"" [key] "\" is not supported".
constexpr std::string_view kKeyOpen = ": \"";
constexpr std::string_view kKeyNotSupported = "\" is not supported";
// Around a type name: [place] ": type \"" [text] "\" is not one of ...".
constexpr std::string_view kTypeOpen = ": type \"";
constexpr std::string_view kTypeUnknown = "\" is not one of string, number, integer, boolean, object, array, null";
// After a property name, which stands alone in quotes.
constexpr std::string_view kBadFieldName =
    "\" is not a valid field name: lowercase letters, digits and _, starting with a letter, 40 at most";

// Refused on any node, looked for in this order.
constexpr std::string_view kRefusedKeys[] = {
    "$ref",      "$defs",    "definitions", "oneOf",          "allOf",       "not",         "pattern",
    "format",    "minLength", "maxLength",  "minimum",        "maximum",     "exclusiveMinimum",
    "exclusiveMaximum", "minItems", "maxItems", "minProperties", "maxProperties", "multipleOf",
    "const",     "default",
};

// The keys a typed node may hold.
constexpr std::string_view kTypedNodeKeys[] = {
    "type", "enum", "items", "required", "properties", "description", "additionalProperties",
};

using TextSet =
    std::unordered_set<std::string_view, platform::random::SeededTextHash, platform::random::TextEqual>;

// The fault texts begin with their own space or colon, so they join the place text directly.
IntegrationError at(std::string_view path, std::string_view fault) { return schema_error(path_text(path) + std::string(fault)); }

IntegrationError not_supported(std::string_view path, std::string_view key) {
  return schema_error(path_text(path) + std::string(kKeyOpen) + std::string(key) + std::string(kKeyNotSupported));
}

// The root's path is empty, so its property "name" gets "/name", and "city" below that gets
// "/name/city".
std::string child_path(std::string_view path, std::string_view name) {
  std::string child(path);
  child += '/';
  child += name;
  return child;
}

// The first test separates a real false from values that are not booleans, such as 0 or the text
// "false".
bool is_false(const Value& value) { return value.if_bool() && !*value.if_bool(); }

// An empty list passes, so callers that need members must test for that themselves, as check_enum
// does.
bool is_text_list(const Array& list) {
  for (const Value& member : list)
    if (!member.is_string()) return false;
  return true;
}

// Any key outside the list is refused, including ones kRefusedKeys does not name, such as "title".
bool is_typed_node_key(std::string_view key) {
  for (std::string_view allowed : kTypedNodeKeys)
    if (key == allowed) return true;
  return false;
}

bool is_description(const Value& value) {
  const std::string* text = value.if_string();
  // The limit counts Unicode scalars, not bytes: 300 letters of two bytes each take 600 bytes and
  // still pass.
  return text && platform::text::count_scalars(*text) <= kMaxDescriptionCharacters;
}

// 1 to 40 characters: a lowercase ASCII letter, then lowercase ASCII letters,
// ASCII digits or "_".
bool is_field_name(std::string_view name) {
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  // Emptiness is tested before the first character is read. The size is in bytes, which equals the
  // number of characters for any name that passes, since only ASCII does. "a_1" is accepted; "1a"
  // and "Name" are not.
  if (name.empty() || name.size() > kMaxFieldNameLength || !lower(name[0])) return false;
  for (char c : name.substr(1))
    if (!lower(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

platform::Result<SchemaType, IntegrationError> read_type(const Object& node, std::string_view path) {
  const Value* type = node.find("type");
  // A list is let through here only to get its own message on the next line. After both tests the
  // type is known to be text, which the dereference below relies on.
  if (!type || !(type->is_string() || type->is_array())) return fail(at(path, kNeedsType));
  if (type->is_array()) return fail(at(path, kTypeList));
  const std::string& name = *type->if_string();
  std::optional<SchemaType> known = schema_type_of(name);
  if (!known) return fail(schema_error(path_text(path) + std::string(kTypeOpen) + name + std::string(kTypeUnknown)));
  return *known;
}

Status<IntegrationError> check_enum(const Object& node, SchemaType type, std::string_view path) {
  const Value* choices = node.find("enum");
  if (!choices) return Done{};
  const Array* list = choices->if_array();
  // An empty list is refused, since no text could ever satisfy it. Repeated choices are not looked
  // for, and each counts towards the limit.
  if (type != SchemaType::string || !list || list->empty() || !is_text_list(*list)) return fail(at(path, kBadEnum));
  if (list->size() > kMaxEnumChoices) return fail(at(path, kTooManyChoices));
  return Done{};
}

// An optional node: only "anyOf" (a nullable pair) and "description". Its value
// node is checked on a copy at the same path and depth, and the pair is written
// again with the null schema second.
Status<IntegrationError> check_optional(Value& node, std::string_view path, std::size_t depth, Counters& counters) {
  // The caller must have found an object holding "anyOf", as check_node does; the dereference has
  // no test of its own.
  Object& object = *node.if_object();
  for (const Member& member : object)
    if (member.key != "anyOf" && member.key != "description") return fail(at(path, kAnyOfStandsAlone));
  const Value* value_node = is_nullable_any_of(node);
  // A pair whose value is again an anyOf is refused, so an accepted optional node has exactly one
  // layer. This also bounds the recursion, because the depth does not grow here.
  if (!value_node || value_node->get("anyOf")) return fail(at(path, kAnyOfOnlyOptional));
  // A nullable text adds one to optionals here and one to values in check_node, so it counts
  // against both limits.
  ++counters.optionals;
  // value_node points into the "anyOf" list that is replaced below, so the work is done on a
  // separate value.
  Value checked = *value_node;
  if (auto status = check_node(checked, path, depth, counters); !status.ok()) return status;
  object.set("anyOf", nullable_pair(std::move(checked)));
  return Done{};
}

// Every property named once: as many texts as properties, covering every name.
bool lists_every_property(const Array& required, const Object& properties) {
  // Equal sizes and full coverage together rule out repeats: for properties a and b, ["a", "a"]
  // has the right size but leaves b unlisted, and ["a", "b", "b"] already fails on size.
  if (required.size() != properties.size() || !is_text_list(required)) return false;
  TextSet listed;
  // The set holds views into the list's texts, so the list must stay unchanged while the set is in
  // use.
  for (const Value& name : required) listed.insert(*name.if_string());
  for (const Member& property : properties)
    if (!listed.contains(property.key)) return false;
  return true;
}

// Needs "properties" to be an object already, which check_object establishes before the call.
Status<IntegrationError> check_required(Object& node, std::string_view path) {
  const Object& properties = *node.find("properties")->if_object();
  if (const Value* required = node.find("required")) {
    const Array* list = required->if_array();
    if (!list) return fail(at(path, kRequiredNotList));
    if (!lists_every_property(*list, properties)) return fail(at(path, kRequiredIncomplete));
    // A complete list is kept as given, even when its order differs from that of the properties.
    return Done{};
  }
  // An absent list is filled with every name in property order. All names are gathered before the
  // set, because that changes the object the properties reference points into.
  Array names;
  names.reserve(properties.size());
  for (const Member& property : properties) names.emplace_back(property.key);
  node.set("required", Value(std::move(names)));
  return Done{};
}

}  // namespace

Status<IntegrationError> check_node(Value& node, std::string_view path, std::size_t depth, Counters& counters) {
  // The root is at 0, so a list of objects in a root property reaches 3 with the objects' fields:
  // property 1, items 2, fields 3. One level more is refused. Testing this first also stops the
  // recursion on deeply nested input.
  if (depth > kMaxDepth) return fail(at(path, kNestedTooDeep));
  Object* object = node.if_object();
  if (!object) return fail(at(path, kNotASchemaObject));
  // These come before the other key checks, so a node with both "anyOf" and "default" is told that
  // "default" is not supported.
  for (std::string_view key : kRefusedKeys)
    if (object->contains(key)) return fail(not_supported(path, key));
  if (const Value* description = object->find("description"); description && !is_description(*description))
    return fail(at(path, kBadDescription));
  // An optional node leaves before the type is read, as it has none of its own; its value node
  // comes back through this function.
  if (object->contains("anyOf")) return check_optional(node, path, depth, counters);
  for (const Member& member : *object)
    if (!is_typed_node_key(member.key)) return fail(not_supported(path, member.key));

  auto type = read_type(*object, path);
  if (!type.ok()) return fail(std::move(type).error());
  if (auto status = check_enum(*object, *type, path); !status.ok()) return status;
  bool has_items = object->contains("items");
  if (*type == SchemaType::object) {
    if (has_items) return fail(at(path, kItemsOnArray));
    return check_object(node, path, depth, counters);
  }
  // Lists are covered as well as plain values, since objects have already returned above.
  if (object->contains("properties") || object->contains("required") || object->contains("additionalProperties"))
    return fail(at(path, kPropertiesOnObject));
  if (*type == SchemaType::array) {
    Value* items = object->find("items");
    // A list of schemas under "items" is refused here too, as only a single object is accepted.
    if (!items || !items->is_object()) return fail(at(path, kArrayNeedsItems));
    // items points into the node, so the completed form lands in place. The list itself adds
    // nothing to the counters; only the plain values beneath it do.
    return check_node(*items, std::string(path) + "/*", depth + 1, counters);
  }
  if (has_items) return fail(at(path, kItemsOnArray));
  ++counters.values;
  return Done{};
}

Status<IntegrationError> check_object(Value& node, std::string_view path, std::size_t depth, Counters& counters) {
  Object* object = node.if_object();
  if (!object) return fail(at(path, kNotASchemaObject));
  if (const Value* additional = object->find("additionalProperties"); additional && !is_false(*additional))
    return fail(at(path, kAdditionalPropertiesFalse));
  // Setting this can add a key to the object, so "properties" is looked up only afterwards and no
  // earlier pointer is used across the change.
  object->set("additionalProperties", Value(false));

  Value* properties = object->find("properties");
  Object* members = properties ? properties->if_object() : nullptr;
  if (!members || members->empty()) return fail(at(path, kNeedsProperty));
  for (Member& property : *members) {
    // The name is checked before its node, and the message quotes it without a path.
    if (!is_field_name(property.key)) return fail(schema_error("\"" + property.key + std::string(kBadFieldName)));
    if (auto status = check_node(property.value, child_path(path, property.key), depth + 1, counters); !status.ok())
      return status;
  }
  // Comes last because it relies on a non-empty properties object.
  return check_required(*object, path);
}

platform::Result<OutputSchema, IntegrationError> check_limits(const Value& schema) {
  // Measured on compact text, so white space between tokens in the source does not count. Exactly
  // 8192 bytes pass.
  if (platform::json::write_compact(schema).size() > kMaxSchemaBytes) return fail(schema_error(std::string(kLargerThan8KiB)));
  const Value* type = schema.get("type");
  const std::string* name = type ? type->if_string() : nullptr;
  // A nullable pair at the root has no type text and is refused here, so the root cannot be
  // optional.
  if (!name || *name != "object") return fail(schema_error(std::string(kNotAnObjectSchema)));
  Value checked = schema;
  Counters counters;
  if (auto status = check_node(checked, "", 0, counters); !status.ok()) return fail(std::move(status).error());
  // Exactly 30 values pass and 31 do not. When both totals are too high, this one is reported.
  if (counters.values > kMaxValues) return fail(schema_error(std::string(kTooManyValues)));
  if (counters.optionals > kMaxOptionals) return fail(schema_error(std::string(kTooManyOptionals)));
  return checked;
}

}  // namespace korvela::model::output_schema

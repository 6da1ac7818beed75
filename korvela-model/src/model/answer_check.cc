/*
 * Compares an answer with its schema by recursion, reading both and changing neither. Both entry
 * functions start at depth 0, one with a single value and the other with the elements of a list.
 * check_at picks the schema node that applies, tests the answer's kind, and hands objects to
 * check_fields and lists to check_items_at, which call it back one level deeper with a longer
 * path. The first failure is returned unchanged through all the callers, so one error comes out at
 * most.
 */
#include "korvela-model/src/model/answer_check.h"

#include <cmath>
#include <optional>
#include <utility>

namespace korvela::model::output_schema {
namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::Status;
using platform::json::Array;
using platform::json::Member;
using platform::json::Number;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kNotV1 = "the schema is not v1";
constexpr std::string_view kMissingField = "the answer is missing field ";
constexpr std::string_view kExtraField = "the answer has an extra field ";
constexpr std::string_view kRootSubject = "the answer";
constexpr std::string_view kFieldSubject = "answer field ";
constexpr std::string_view kShouldBe = " should be ";
constexpr std::string_view kNotAChoice = " is not one of its choices";

// mismatch picks a row by the number of its SchemaType, so a row's place decides which wording is
// used, not its type member.
struct TypeWording {
  SchemaType type;
  std::string_view wording;
};

// In the order of SchemaType.
constexpr TypeWording kWordings[] = {
    {SchemaType::string, "text"},        {SchemaType::number, "a number"},
    {SchemaType::integer, "a whole number"}, {SchemaType::boolean, "true or false"},
    {SchemaType::object, "an object"},   {SchemaType::array, "a list"},
    {SchemaType::null, "null"},
};

// A canonical schema is at most three levels deep, so a walk this deep has left
// any schema of that form; stopping here keeps the recursion bounded whatever the
// schema and the answer.
constexpr std::size_t kMaxWalkDepth = 128;

// An empty path gives "the answer", while "/age" gives "answer field /age".
std::string subject_text(std::string_view path) {
  if (path.empty()) return std::string(kRootSubject);
  return std::string(kFieldSubject) + std::string(path);
}

// For "/age" and integer the message is "answer field /age should be a whole number". The index is
// not range-checked, so a new SchemaType needs its row in kWordings.
IntegrationError mismatch(std::string_view path, SchemaType type) {
  return answer_field_error(subject_text(path) + std::string(kShouldBe) +
                            std::string(kWordings[static_cast<std::size_t>(type)].wording));
}

// An integer's text, or a finite double without a fractional part: 3, 3.0, 3e2.
bool is_whole_number(const Value& answer) {
  const Number* number = answer.if_number();
  if (!number) return false;
  // Integers that fit 64 bits are settled here, without a trip through a double.
  if (number->as_i64() || number->as_u64()) return true;
  double value = number->as_double();
  // 3e2 becomes 300 and equals its truncation; 2.5 truncates to 2 and is refused. Infinity also
  // equals its truncation, so finiteness is tested separately.
  return std::isfinite(value) && std::trunc(value) == value;
}

std::optional<SchemaType> type_of_node(const Value& node) {
  const Value* type = node.get("type");
  const std::string* name = type ? type->if_string() : nullptr;
  if (!name) return std::nullopt;
  return schema_type_of(*name);
}

// Declared ahead because the list and object checks below call it and it calls them.
Status<IntegrationError> check_at(const Value& schema, const Value& answer, std::string_view path,
                                  std::size_t depth);

Status<IntegrationError> check_items_at(const Value& items, const Array& elements, std::string_view path,
                                        std::size_t depth) {
  std::string element_path = std::string(path) + "/*";
  for (const Value& element : elements)
    if (auto status = check_at(items, element, element_path, depth + 1); !status.ok()) return status;
  return Done{};
}

// Extra fields first, in the answer's order; then each property in the schema's.
Status<IntegrationError> check_fields(const Value& node, const Object& answer, std::string_view path,
                                      std::size_t depth) {
  const Value* declared = node.get("properties");
  const Object* properties = declared ? declared->if_object() : nullptr;
  // Without a properties object every answer field counts as extra, and only an empty answer
  // object passes.
  for (const Member& field : answer)
    if (!properties || !properties->contains(field.key))
      return fail(answer_field_error(std::string(kExtraField) + std::string(path) + "/" + field.key));
  if (!properties) return Done{};
  for (const Member& property : *properties) {
    std::string field_path = std::string(path) + "/" + property.key;
    const Value* value = answer.find(property.key);
    // A nullable property must be present too, with null as its value; the node's "required" list
    // is not consulted.
    if (!value) return fail(missing_answer_field_error(field_path));
    if (auto status = check_at(property.value, *value, field_path, depth + 1); !status.ok()) return status;
  }
  return Done{};
}

Status<IntegrationError> check_at(const Value& schema, const Value& answer, std::string_view path,
                                  std::size_t depth) {
  // Depth 128 is still checked and 129 is refused.
  if (depth > kMaxWalkDepth) return fail(not_v1_error());
  const Value* node = &schema;
  if (answer.is_null()) {
    // Null is settled by the pair itself. On a plain node it goes on to the switch, where only
    // type null accepts it. For other answers the loop below steps through nested pairs to the
    // value node.
    if (is_nullable_any_of(*node)) return Done{};
  } else {
    while (const Value* value_node = is_nullable_any_of(*node)) node = value_node;
  }
  std::optional<SchemaType> type = type_of_node(*node);
  if (!type) return fail(not_v1_error());

  switch (*type) {
    case SchemaType::string:
      if (const std::string* text = answer.if_string()) {
        const Value* choices = node->get("enum");
        // An "enum" that is absent or not a list leaves the text unrestricted.
        if (choices && choices->is_array() && !enum_contains(*choices->if_array(), *text))
          return fail(answer_field_error(std::string(kFieldSubject) + std::string(path) + std::string(kNotAChoice)));
        return Done{};
      }
      break;
    case SchemaType::number:
      if (answer.is_number()) return Done{};
      break;
    case SchemaType::integer:
      if (is_whole_number(answer)) return Done{};
      break;
    case SchemaType::boolean:
      if (answer.is_bool()) return Done{};
      break;
    case SchemaType::object:
      if (const Object* fields = answer.if_object()) return check_fields(*node, *fields, path, depth);
      break;
    case SchemaType::array:
      if (const Array* elements = answer.if_array()) {
        const Value* items = node->get("items");
        // A list node without "items" is refused even when the answer's list is empty.
        if (!items) return fail(not_v1_error());
        return check_items_at(*items, *elements, path, depth);
      }
      break;
    case SchemaType::null:
      if (answer.is_null()) return Done{};
      break;
  }
  // Reached when the answer's kind does not fit the node's type, as each match has returned above.
  return fail(mismatch(path, *type));
}

}  // namespace

Status<IntegrationError> check_answer(const Value& schema, const Value& answer, std::string_view path) {
  return check_at(schema, answer, path, 0);
}

// The elements themselves are checked at depth 1, because check_items_at adds the level.
Status<IntegrationError> check_answer_items(const Value& items, const Array& elements, std::string_view path) {
  return check_items_at(items, elements, path, 0);
}

// The other errors here are built through this function, which keeps them all at the same field.
IntegrationError answer_field_error(std::string message) {
  return IntegrationError::field_error(std::string(kAnswerField), std::move(message));
}

IntegrationError not_v1_error() { return answer_field_error(std::string(kNotV1)); }

IntegrationError missing_answer_field_error(std::string_view path) {
  return answer_field_error(std::string(kMissingField) + std::string(path));
}

// Members that are not text are skipped, and an empty list holds nothing.
bool enum_contains(const Array& list, std::string_view text) {
  for (const Value& member : list)
    if (const std::string* choice = member.if_string(); choice && *choice == text) return true;
  return false;
}

}  // namespace korvela::model::output_schema

#include "korvela-model/src/model/output_schema.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/json/reader.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::model::output_schema {
namespace {

using catalog::IntegrationError;
using platform::fail;
using platform::Result;
using platform::json::Member;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kNotValidJson = "the schema is not valid JSON";
constexpr std::string_view kNotAJsonObject = "the schema must be a JSON object";
// Around the message of the rewritten schema's fault.
constexpr std::string_view kCannotRunOpen = "this column's saved schema cannot run (";
constexpr std::string_view kCannotRunClose = "); edit this column's fields";

// The root's keys whose entries references may name, in the order they are taken.
constexpr std::string_view kDefinitionKeys[] = {"$defs", "definitions"};

// Removes the root's definitions into a table under "#/<key>/<name>"; a value
// under those keys that is not an object is dropped.
ReferenceTable take_definitions(Object& root) {
  ReferenceTable table;
  for (std::string_view key : kDefinitionKeys) {
    std::optional<Value> removed = root.remove(key);
    Object* entries = removed ? removed->if_object() : nullptr;
    if (!entries) continue;
    for (Member& entry : std::move(*entries).take_members())
      table.add("#/" + std::string(key) + "/" + entry.key, std::move(entry.value));
  }
  return table;
}

// The second attempt: references inlined (an object's only), normalised, and
// checked again.
Result<OutputSchema, IntegrationError> rewrite_and_check(Value schema) {
  if (Object* root = schema.if_object()) {
    ReferenceTable table = take_definitions(*root);
    ExpansionStack stack;
    if (auto inlined = inline_refs(schema, table, stack); !inlined.ok()) return fail(std::move(inlined).error());
  }
  normalize(schema);
  return check_limits(schema);
}

IntegrationError cannot_run(IntegrationError error) {
  const IntegrationError::FieldError* fault = error.get<IntegrationError::FieldError>();
  if (!fault) return error;
  return schema_error(std::string(kCannotRunOpen) + fault->message + std::string(kCannotRunClose));
}

}  // namespace

Result<std::optional<OutputSchema>, IntegrationError> read_schema_input(const Value& call_input) {
  const Value* given = call_input.get("schema");
  if (!given || given->is_null()) return std::optional<OutputSchema>();

  Value schema;
  if (const std::string* text = given->if_string()) {
    // Text that is not UTF-8 cannot be JSON; it is refused before trimming, which needs UTF-8.
    if (!platform::text::is_valid_utf8(*text)) return fail(schema_error(std::string(kNotValidJson)));
    if (platform::text::is_blank(*text)) return std::optional<OutputSchema>();
    auto parsed = platform::json::parse(*text);
    if (!parsed.ok()) return fail(schema_error(std::string(kNotValidJson)));
    schema = std::move(parsed).value();
  } else if (given->is_object()) {
    schema = *given;
  } else {
    return fail(schema_error(std::string(kNotAJsonObject)));
  }

  auto checked = check_limits(schema);
  if (checked.ok()) return std::optional<OutputSchema>(std::move(checked).value());
  // The first fault is dropped: only the rewritten schema's outcome counts.
  auto rewritten = rewrite_and_check(std::move(schema));
  if (!rewritten.ok()) return fail(cannot_run(std::move(rewritten).error()));
  return std::optional<OutputSchema>(std::move(rewritten).value());
}

}  // namespace korvela::model::output_schema

#pragma once

// Reading a call input through a method's declaration: its request fields and
// each value converted by its declared kind.
//
// A call input is a JSON value lent by the caller, as a rule an object from input
// key to value; one that is no object holds no values, every key counting as
// absent. Nothing here changes it. A RequestField's texts and payload are views
// into the provider's declaration, which lives for the whole process.
//
// Trimming removes Unicode White_Space from both ends; a text is blank when
// nothing is left. Most readers answer unusable input with nothing; the three that
// can fail (read_declared_input, path_placeholder_text, required_text_input) give
// BadValue naming an input key or a wire name.
//
//   for (const RequestField& field : declared_request_fields(found.method, found.declared)) {
//     auto value = read_declared_input(field, field.required, input);
//     if (!value) return fail(std::move(value).error());
//   }

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/declaration_checks.h"
#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "platform/base/result.h"
#include "platform/json/number.h"
#include "platform/json/value.h"

namespace korvela::kit {

// How a field's value is read, with its payload. The kinds stand in the order of
// the declaration model's InputKindFile.
struct FieldKind {
  using Variant = model::InputKindFile::Variant;
  Variant variant = Variant::text;
  std::string_view text;                 // fixed: the text always sent; flag: the text sent for true
  std::span<const std::string> choices;  // choice: never empty
  bool default_value = false;            // bool_or: used when the value does not read
};

// One request field of a method as the runtime reads it.
struct RequestField {
  FieldKind kind;
  std::string_view input;  // the call-input key that feeds the field
  std::string_view wire;   // the name it is sent under (query, body key, path placeholder)
  model::PlaceFile place = model::PlaceFile::body;
  bool required = false;
};

// The method's declared fields in file order (required when a required top-level
// input has the field's key), then one text body field for every top-level input
// that no declared field names: the required ones first, each group in declared
// order.
std::vector<RequestField> declared_request_fields(const catalog::IntegrationMethod& method,
                                                  const catalog::MethodDeclaration& declared);

// The field's value in the call input (a JSON null is a value, a missing key is
// absent), converted by its kind. BadValue naming the input key when the
// conversion gives nothing and the value is required or the kind is choice.
platform::Result<std::optional<platform::json::Value>, catalog::IntegrationError> read_declared_input(
    const RequestField& field, bool required, const platform::json::Value& input);

// A value (null when the call input has none) converted by a kind; nothing when it
// does not convert. Never fails.
std::optional<platform::json::Value> coerce_declared_input(const platform::json::Value* value,
                                                           const FieldKind& kind);

// The trimmed text of a JSON string that is not blank, as a view into it.
std::optional<std::string_view> trimmed_text(const platform::json::Value* value);

// A whole number as a signed 64-bit integer: the written text when it is one,
// else a finite whole double of magnitude at most 2^53; none otherwise.
std::optional<std::int64_t> integral_number(const platform::json::Number& number);

// The trimmed texts of the JSON strings that are not blank, in order, as new JSON
// strings; other elements are skipped.
platform::json::Array collect_trimmed_texts(std::span<const platform::json::Value> values);
platform::json::Array collect_trimmed_texts(std::span<const std::string_view> texts);

// A JSON array of the trimmed texts of the elements; nothing when none is left.
std::optional<platform::json::Value> text_list_from_array(std::span<const platform::json::Value> elements);
// The text split at every "," (no quoting), as text_list_from_array.
std::optional<platform::json::Value> text_list_from_text(std::string_view text);

// A JSON string's text exactly as it stands; any other value as compact JSON.
std::string value_to_text(const platform::json::Value& value);

// The UTF-8 bytes made fit for one URL path segment or query value: ASCII letters,
// digits and "-", ".", "_", "~" kept, every other byte "%" and two upper-case hex
// digits. The same encoding as the outbound URL guard's path segments.
std::string percent_encode_segment(std::string_view text);

// The text that fills the field's path placeholder. Kind id: only ASCII letters,
// digits, "_" and "-", unchanged; any other kind: percent-encoded, "." and ".."
// refused. Refusals are BadValue naming the wire name.
platform::Result<std::string, catalog::IntegrationError> path_placeholder_text(const RequestField& field,
                                                                               const platform::json::Value& value);

// The trimmed text of a non-blank JSON string at the key, a view into the call
// input; BadValue naming the key otherwise. The error keeps the key as a view, so
// the key must live for the process (a literal or a declaration's text).
platform::Result<std::string_view, catalog::IntegrationError> required_text_input(const platform::json::Value& input,
                                                                                  std::string_view key);

// A boolean at the key, or a string that reads "true" or "false" (trimmed, ASCII
// letters in any case); nothing otherwise. Never fails.
std::optional<bool> optional_bool_input(const platform::json::Value& input, std::string_view key);

}  // namespace korvela::kit

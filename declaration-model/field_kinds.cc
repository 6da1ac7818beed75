/*
 * Checks a value's JSON type and hands out its content: text is moved out, booleans and numbers
 * are copied, arrays and objects are lent as pointers. A wrong type fails with a message naming
 * the expected kind.
 */
#include "declaration-model/field_kinds.h"

#include <algorithm>

#include "declaration-model/reading_messages.h"

namespace korvela::model {

namespace json = platform::json;
using platform::fail;

ReadResult<std::string> read_text(json::Value&& value) {
  std::string* text = value.if_string();
  if (!text) return fail(invalid_type(value, expected::kString));
  return std::move(*text);
}

ReadResult<bool> read_boolean(json::Value&& value) {
  const bool* b = value.if_bool();
  if (!b) return fail(invalid_type(value, expected::kBoolean));
  return *b;
}

ReadResult<std::uint64_t> read_unsigned(const json::Value& value, std::uint64_t max,
                                        std::string_view expected_width) {
  const json::Number* number = value.if_number();
  if (!number) return fail(invalid_type(value, expected_width));
  // The written text decides, so that -0, 2.0 and 2e0 are refused although their
  // values are whole and not negative.
  const std::string written = number->written();
  // all_of is true for an empty range, so emptiness is tested separately.
  const bool digits_only = !written.empty() && std::all_of(written.begin(), written.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  const std::optional<std::uint64_t> held = digits_only ? number->as_u64() : std::nullopt;
  // Signs, fractions, exponents and excess size share one message: with max 65535, both -1 and
  // 65536 fail here, while 65535 passes.
  if (!held || *held > max) return fail(ReadError{std::string(message::kInvalidNumber)});
  return *held;
}

// The pointer refers into value, so the caller must keep value alive and unreplaced while using
// it.
ReadResult<json::Array*> take_array(json::Value& value, std::string_view expected_kind) {
  json::Array* array = value.if_array();
  if (!array) return fail(invalid_type(value, expected_kind));
  return array;
}

// Like take_array, this moves nothing; kind::Map takes the members out through the pointer
// afterwards.
ReadResult<json::Object*> take_object(json::Value& value, std::string_view expected_kind) {
  json::Object* object = value.if_object();
  if (!object) return fail(invalid_type(value, expected_kind));
  return object;
}

}  // namespace korvela::model

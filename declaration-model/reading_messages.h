#pragma once

// The messages of the declaration readers. Every reader of a record or an enum
// fails with one of these texts, so that a fault reads the same wherever it lies.

#include <span>
#include <string>
#include <string_view>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

namespace message {
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNotSingleKeyMap = "invalid value: map, expected map with a single key";
inline constexpr std::string_view kUnitVariant = "unit variant";
}  // namespace message

// What the messages expect where a value of the wrong JSON type stands.
namespace expected {
inline constexpr std::string_view kString = "a string";
inline constexpr std::string_view kBoolean = "a boolean";
inline constexpr std::string_view kU16 = "u16";
inline constexpr std::string_view kU32 = "u32";
inline constexpr std::string_view kU64 = "u64";
inline constexpr std::string_view kSequence = "a sequence";
inline constexpr std::string_view kMap = "a map";
inline constexpr std::string_view kStringOrMap = "string or map";
inline constexpr std::string_view kUnit = "unit";
inline constexpr std::string_view kNewtypeVariant = "newtype variant";
inline constexpr std::string_view kTupleVariant = "tuple variant";
inline constexpr std::string_view kStructVariant = "struct variant";
}  // namespace expected

// How a message shows a value it did not expect: "null", "boolean `true`",
// "number", "string \"...\"" (escaped), "sequence", "map".
std::string describe(const platform::json::Value& value);
// A string as the descriptions quote it, without the surrounding quotes.
std::string escape_for_message(std::string_view text);

// `a`; `a` or `b`; one of `a`, `b`, `c`.
std::string name_list(std::span<const std::string_view> names);

// "invalid type: {unexpected}, expected {expected}", for a value or for the
// description of one.
ReadError invalid_type(const platform::json::Value& value, std::string_view expected);
ReadError invalid_type_described(std::string_view unexpected, std::string_view expected);
ReadError unknown_field(std::string_view key, std::span<const std::string_view> keys);
ReadError duplicate_field(std::string_view key);
ReadError missing_field(std::string_view key);
ReadError unknown_variant(std::string_view name, std::span<const std::string_view> names);
// The elements of an array form ended before the field at `position`.
ReadError too_short(std::size_t position, std::string_view record, std::size_t count);
// Elements were left over once every field of an array form was read.
ReadError too_long(std::size_t length);

}  // namespace korvela::model

/*
 * Builds the fixed texts with which the record readers report a refused value. The builders return
 * their text by value and share no state, so they may be called in any order. A wrong type goes
 * through `describe`, which quotes strings by way of `escape_for_message`; a wrong name goes
 * through `name_list`, which lays out the allowed ones.
 */
#include "declaration-model/reading_messages.h"

#include <cstdio>

#include "platform/text/utf8.h"

namespace korvela::model {

namespace json = platform::json;

std::string escape_for_message(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    // Decoding moves `offset` past the character, which is what ends the loop; `start` keeps where
    // its bytes began, so they can be copied unchanged.
    const char32_t c = platform::text::decode_utf8(text, offset);
    switch (c) {
      // Each `continue` belongs to the `while`, so an escaped character skips the control
      // character test and the copy below.
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    // The other control characters (C0, DEL and C1) are written by code point.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
      // At most two hex digits are written, as `c` is 0x9f or less: 0x1b takes 7 bytes with the
      // terminator.
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
      out += buffer;
    } else {
      out.append(text.substr(start, offset - start));
    }
  }
  return out;
}

std::string describe(const json::Value& value) {
  switch (value.type()) {
    case json::Type::null: return "null";
    case json::Type::boolean: return *value.if_bool() ? "boolean `true`" : "boolean `false`";
    case json::Type::number: return "number";
    case json::Type::string: return "string \"" + escape_for_message(*value.if_string()) + "\"";
    case json::Type::array: return "sequence";
    case json::Type::object: return "map";
  }
  return "";
}

std::string name_list(std::span<const std::string_view> names) {
  auto quoted = [](std::string_view name) { return "`" + std::string(name) + "`"; };
  if (names.size() == 1) return quoted(names[0]);
  if (names.size() == 2) return quoted(names[0]) + " or " + quoted(names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(names[i]);
  }
  return out;
}

ReadError invalid_type_described(std::string_view unexpected, std::string_view expected) {
  return {"invalid type: " + std::string(unexpected) + ", expected " + std::string(expected)};
}

ReadError invalid_type(const json::Value& value, std::string_view expected) {
  return invalid_type_described(describe(value), expected);
}

ReadError unknown_field(std::string_view key, std::span<const std::string_view> keys) {
  return {"unknown field `" + std::string(key) + "`, expected " + name_list(keys)};
}

ReadError duplicate_field(std::string_view key) { return {"duplicate field `" + std::string(key) + "`"}; }

ReadError missing_field(std::string_view key) { return {"missing field `" + std::string(key) + "`"}; }

ReadError unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  return {"unknown variant `" + std::string(name) + "`, expected " + name_list(names)};
}

// `position` is a field index, not the number of elements given: a `ResultFile` array of three
// valid elements passes the defaulted `settled` at 3 and fails at `source` with "invalid length
// 4".
ReadError too_short(std::size_t position, std::string_view record, std::size_t count) {
  return {"invalid length " + std::to_string(position) + ", expected " + std::string(record) + " with " +
          std::to_string(count) + " elements"};
}

// `length` counts all the elements, not the surplus: three for a two-field record give "invalid
// length 3".
ReadError too_long(std::size_t length) {
  return {"invalid length " + std::to_string(length) + ", expected fewer elements in array"};
}

}  // namespace korvela::model

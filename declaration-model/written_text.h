#pragma once

// The second reading of a connector file. The parsed value of the first reading
// forgets how an example or a default was written (a repeated key keeps one
// member, 1E+3 and 1000 could be told apart only by their text); this reading
// walks the raw text again and keeps, for each method and each input, the compact
// JSON text of its example and default as written. Everything else is skipped.
//
// The walk uses the platform's pull reader, so syntax faults carry the same
// messages and positions as the first reading; faults of its own (a repeated
// field, a record of the wrong shape) are reported at the value concerned.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/json/number.h"
#include "platform/json/reader.h"

namespace korvela::model {

// The compact JSON text of one value, made from the characters of the file:
// no blanks, members in file order (repeated keys included), integers that fit
// 64 bits in plain decimal, every other number exactly as written. Never empty.
struct JsonText {
  std::string text;
  friend bool operator==(const JsonText&, const JsonText&) = default;
};

// One element of a method's `inputs`, or of an input's `children`.
struct WrittenInput {
  std::optional<JsonText> example{};
  std::optional<JsonText> default_value{};  // the file's `default`
  std::vector<WrittenInput> children{};
  friend bool operator==(const WrittenInput&, const WrittenInput&) = default;
};

// One element of the file's `methods`.
struct WrittenMethod {
  std::optional<JsonText> example{};
  std::vector<WrittenInput> inputs{};
  friend bool operator==(const WrittenMethod&, const WrittenMethod&) = default;
};

struct WrittenFile {
  std::vector<WrittenMethod> methods{};
  friend bool operator==(const WrittenFile&, const WrittenFile&) = default;
};

// Reads the whole text of a connector file; only white space may follow.
platform::Result<WrittenFile, platform::json::ReadError> read_written_file(std::string_view text);

// Whether the parsed value of a file stands for its written texts: true for a
// file whose text gave no key twice (`Reader::saw_repeated_key`, the caller's to
// test) and whose methods, inputs and children are all written as objects. Such
// a text holds nothing that the value forgot, so the reading above would give
// the compact JSON of each parsed example and default, and could not fail; any
// other file must be read from its text.
bool value_stands_for_written_texts(const platform::json::Value& file);

// Read one record, or one value's text, at the reader's position.
platform::Result<WrittenMethod, platform::json::ReadError> read_written_method(
    platform::json::Reader& reader);
platform::Result<WrittenInput, platform::json::ReadError> read_written_input(
    platform::json::Reader& reader);
platform::Result<JsonText, platform::json::ReadError> read_json_text(platform::json::Reader& reader);

// The writers of single values that `read_json_text` appends with.
void write_string_text(std::string& out, std::string_view text);
void write_u64_text(std::string& out, std::uint64_t value);
void write_i64_text(std::string& out, std::int64_t value);
// A number that is no 64-bit integer: its text as written.
void write_number_text(std::string& out, const platform::json::Number& number);

}  // namespace korvela::model

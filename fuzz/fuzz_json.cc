// Any text through the JSON reader and writer.
//
// - A text that parses writes, and the written text parses back to an equal value
//   and writes the same bytes again; the reader takes a text for its own compact
//   writing exactly when it is one and holds no escape.
// - The pull Reader, walking the same text by peek, the read_ calls and the
//   container steps (and, on a second walk, skipping every third value), agrees
//   with parse: the same value on success, the same message, line and column on
//   failure.
// - Every member of every object read is found at its own position.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::fuzz {
namespace {

using platform::Done;
using platform::fail;
using platform::Status;
using namespace platform::json;

struct Walk {
  Reader reader;
  bool skipping = false;
  std::size_t visited = 0;

  Status<ReadError> value(Value& out) {
    if (skipping && ++visited % 3 == 0) return reader.skip_value();
    auto type = reader.peek();
    if (!type) return fail(std::move(type).error());
    switch (*type) {
      case Type::null:
        out = Value();
        return reader.read_null();
      case Type::boolean:
        return take(reader.read_bool(), out);
      case Type::number:
        return take(reader.read_number(), out);
      case Type::string:
        return take(reader.read_string(), out);
      case Type::array:
        return array(out);
      case Type::object:
        return object(out);
    }
    broken("peek gave no type", __FILE__, __LINE__);
  }

  template <class T>
  static Status<ReadError> take(platform::Result<T, ReadError> read, Value& out) {
    if (!read) return fail(std::move(read).error());
    out = Value(std::move(*read));
    return Done{};
  }

  Status<ReadError> array(Value& out) {
    const std::size_t depth = reader.depth();
    if (auto s = reader.begin_array(); !s) return s;
    FUZZ_CHECK(reader.depth() == depth + 1);
    Array elements;
    while (true) {
      auto more = reader.next_element();
      if (!more) return fail(std::move(more).error());
      if (!*more) break;
      Value element;
      if (auto s = value(element); !s) return s;
      elements.push_back(std::move(element));
    }
    FUZZ_CHECK(reader.depth() == depth);
    out = Value(std::move(elements));
    return Done{};
  }

  Status<ReadError> object(Value& out) {
    const std::size_t depth = reader.depth();
    if (auto s = reader.begin_object(); !s) return s;
    Object members;
    while (true) {
      auto key = reader.next_key();
      if (!key) return fail(std::move(key).error());
      if (!*key) break;
      Value member;
      if (auto s = value(member); !s) return s;
      members.set(std::move(**key), std::move(member));
    }
    FUZZ_CHECK(reader.depth() == depth);
    out = Value(std::move(members));
    return Done{};
  }
};

platform::Result<Value, ReadError> walk(std::string_view text, bool skipping) {
  Walk w{Reader(text), skipping};
  Value out;
  if (auto s = w.value(out); !s) return fail(std::move(s).error());
  if (auto s = w.reader.finish(); !s) return fail(std::move(s).error());
  return out;
}

void check_index(const Value& value) {
  if (const Array* array = value.if_array()) {
    for (const Value& element : *array) check_index(element);
  } else if (const Object* object = value.if_object()) {
    for (std::size_t i = 0; i < object->size(); ++i) {
      const Member& member = object->at(i);
      FUZZ_CHECK(object->index_of(member.key) == i);
      FUZZ_CHECK(object->find(member.key) == &member.value);
      check_index(member.value);
    }
  }
}

void check_position(std::string_view text, const ReadError& error) {
  FUZZ_CHECK(!error.message.empty());
  FUZZ_CHECK(error.line >= 1 && error.column >= 1);
  std::size_t line_start = 0;
  for (std::size_t line = 1; line < error.line; ++line) {
    line_start = text.find('\n', line_start);
    FUZZ_CHECK(line_start != std::string_view::npos);
    ++line_start;
  }
  // At most one past the last byte: the place where more text was expected.
  FUZZ_CHECK(line_start + error.column - 1 <= text.size());
}

void check_agrees(const platform::Result<Value, ReadError>& parsed,
                  const platform::Result<Value, ReadError>& walked, bool compare_values) {
  FUZZ_CHECK(parsed.ok() == walked.ok());
  if (!parsed.ok()) {
    FUZZ_CHECK(parsed.error() == walked.error());
  } else if (compare_values) {
    FUZZ_CHECK(*parsed == *walked);
  }
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  using namespace korvela::platform::json;
  const std::string_view text = as_text(data, size);

  auto parsed = parse(text);
  check_agrees(parsed, walk(text, false), true);
  check_agrees(parsed, walk(text, true), false);
  if (!parsed) {
    check_position(text, parsed.error());
    return 0;
  }
  check_index(*parsed);

  const std::string written = write_compact(*parsed);
  auto noted = parse_noting_form(text);
  FUZZ_CHECK(noted.ok() && noted->value == *parsed);
  FUZZ_CHECK(noted->text_is_compact == (written == text && text.find('\\') == std::string_view::npos));
  auto reread = parse(written);
  FUZZ_CHECK(reread.ok());
  FUZZ_CHECK(*reread == *parsed);
  FUZZ_CHECK(write_compact(*reread) == written);
  return 0;
}

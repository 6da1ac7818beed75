/*
 * Walks the raw text with one pull reader and rebuilds the compact text of the values to keep.
 * Each kind of record has a constexpr table of its fields, and read_record runs the object form or
 * the array form over that table. The table entries call read_written_method and
 * read_written_input in turn, so nesting in the file becomes recursion here. The reader's position
 * is the shared state: a function that succeeds has consumed its whole value, or the caller's next
 * step would start in the wrong place. The first failure ends the walk and is passed up.
 * value_stands_for_written_texts works on a parsed value instead and touches no reader.
 */
#include "declaration-model/written_text.h"

#include <array>
#include <utility>

#include "declaration-model/reading_messages.h"
#include "platform/json/writer.h"

namespace korvela::model {

namespace json = platform::json;
using json::Reader;
using json::Type;
using platform::Done;
using platform::fail;
using platform::Result;
using platform::Status;

namespace {

// These names appear in messages: as the expected type when a record is neither object nor array,
// and when its array form is too short.
constexpr std::string_view kWrittenFileName = "struct WrittenFile";
constexpr std::string_view kWrittenMethodName = "struct WrittenMethod";
constexpr std::string_view kWrittenInputName = "struct WrittenInput";

constexpr std::string_view kMethodsKey = "methods";
constexpr std::string_view kInputsKey = "inputs";
constexpr std::string_view kChildrenKey = "children";
constexpr std::string_view kExampleKey = "example";
constexpr std::string_view kDefaultKey = "default";

// The value at the reader's position as the messages describe it. A scalar is
// read, so that a syntax fault inside it is the one reported; a container is
// named by its opening bracket.
Result<std::string, json::ReadError> describe_value(Reader& reader, Type type) {
  // An empty container stands in for the real one, whose contents stay unread, so a syntax fault
  // inside it is not what gets reported.
  if (type == Type::array) return describe(json::Value(json::Array{}));
  if (type == Type::object) return describe(json::Value(json::Object{}));
  auto value = reader.read_value();
  if (!value) return fail(std::move(value).error());
  return describe(*value);
}

// The failure for a value of the wrong JSON type, at the value's start.
json::ReadError wrong_type(Reader& reader, Type type, std::string_view expected) {
  // Taken before describe_value, which moves the reader past a scalar; the message would otherwise
  // point behind the value.
  std::size_t start = reader.offset();
  auto unexpected = describe_value(reader, type);
  if (!unexpected) return std::move(unexpected).error();
  return reader.error_at(start, invalid_type_described(*unexpected, expected).message);
}

// The compact text of the value at the reader's position.
Status<json::ReadError> write_value(Reader& reader, std::string& out) {
  // Nested values are appended to the same string by recursion, so a failure leaves partial text
  // in out; read_json_text drops its string in that case.
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  switch (*type) {
    case Type::null:
      if (auto done = reader.read_null(); !done) return done;
      out += "null";
      return Done{};
    case Type::boolean: {
      auto value = reader.read_bool();
      if (!value) return fail(std::move(value).error());
      out += *value ? "true" : "false";
      return Done{};
    }
    case Type::number: {
      auto number = reader.read_number();
      if (!number) return fail(std::move(number).error());
      // The order picks the form: 42 is written by the first branch, -7 by the second, and 1.50
      // falls to the last and stays 1.50. The second branch dereferences as_i64 untested, so it
      // relies on the negative_integer form fitting a signed 64-bit integer.
      if (auto u = number->as_u64()) {
        write_u64_text(out, *u);
      } else if (number->form() == json::Number::Form::negative_integer) {
        write_i64_text(out, *number->as_i64());
      } else {
        write_number_text(out, *number);
      }
      return Done{};
    }
    case Type::string: {
      auto value = reader.read_string();
      if (!value) return fail(std::move(value).error());
      write_string_text(out, *value);
      return Done{};
    }
    case Type::array: {
      if (auto done = reader.begin_array(); !done) return done;
      out += '[';
      // The comma goes before each element but the first, so [ 1 , 2 ] becomes [1,2] and an empty
      // array becomes [].
      for (bool first = true;; first = false) {
        auto more = reader.next_element();
        if (!more) return fail(std::move(more).error());
        if (!*more) break;
        if (!first) out += ',';
        if (auto done = write_value(reader, out); !done) return done;
      }
      out += ']';
      return Done{};
    }
    case Type::object: {
      if (auto done = reader.begin_object(); !done) return done;
      out += '{';
      for (bool first = true;; first = false) {
        auto key = reader.next_key();
        if (!key) return fail(std::move(key).error());
        if (!*key) break;
        if (!first) out += ',';
        // Keys are not compared with earlier ones, so {"a":1,"a":2} keeps both members.
        write_string_text(out, **key);
        out += ':';
        if (auto done = write_value(reader, out); !done) return done;
      }
      out += '}';
      return Done{};
    }
  }
  return Done{};
}

// An `example` or `default`: JSON null leaves it absent.
Status<json::ReadError> read_optional_text(Reader& reader, std::optional<JsonText>& out) {
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  if (*type == Type::null) {
    // A null example therefore equals a missing one in the result, though in the array form it
    // still counts as a given element. A null deeper inside a value, as in [null], is kept as
    // text.
    out.reset();
    return reader.read_null();
  }
  auto text = read_json_text(reader);
  if (!text) return fail(std::move(text).error());
  out = std::move(*text);
  return Done{};
}

template <class Element>
Status<json::ReadError> read_list(Reader& reader, std::vector<Element>& out,
                            Result<Element, json::ReadError> (*read_element)(Reader&)) {
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  // Null is refused here too, unlike for an example or default: a list is either left out or an
  // array.
  if (*type != Type::array) return fail(wrong_type(reader, *type, expected::kSequence));
  if (auto done = reader.begin_array(); !done) return done;
  out.clear();
  while (true) {
    auto more = reader.next_element();
    if (!more) return fail(std::move(more).error());
    if (!*more) return Done{};
    auto element = read_element(reader);
    if (!element) return fail(std::move(element).error());
    out.push_back(std::move(*element));
  }
}

// One field of a written record. In the array form an `example` or `default`
// must have its element; a list may be left off at the end.
template <class Record>
struct Field {
  std::string_view key;
  bool element_required;
  // A plain function pointer, so the lambdas in the tables capture nothing. It must consume
  // exactly one value when it succeeds.
  Status<json::ReadError> (*read)(Reader&, Record&);
};

// The order of the fields is their position in the array form, so reordering a table changes which
// element fills which field.
template <class Record, std::size_t N>
struct Shape {
  std::string_view name;
  std::array<Field<Record>, N> fields;
};

// Object form: the record's own keys are read, any other member is skipped
// (its syntax still checked), and a key given twice is refused.
template <class Record, std::size_t N>
Status<json::ReadError> read_object_form(Reader& reader, const Shape<Record, N>& shape, Record& record) {
  if (auto done = reader.begin_object(); !done) return done;
  std::array<bool, N> given{};
  while (true) {
    auto key = reader.next_key();
    if (!key) return fail(std::move(key).error());
    if (!*key) return Done{};
    std::size_t i = 0;
    while (i < N && shape.fields[i].key != **key) ++i;
    if (i == N) {
      // Unknown keys are not marked in given, so they may repeat freely.
      if (auto done = reader.skip_value(); !done) return done;
      continue;
    }
    if (given[i]) {
      // A fault found by peeking at the second value is reported ahead of the repeated key.
      if (auto type = reader.peek(); !type) return fail(std::move(type).error());
      return fail(reader.error_here(duplicate_field(**key).message));
    }
    // Marked whatever the value is, so {"example":null,"example":1} is refused as well.
    given[i] = true;
    if (auto done = shape.fields[i].read(reader, record); !done) return done;
  }
}

// Array form: the elements fill the fields by position.
template <class Record, std::size_t N>
Status<json::ReadError> read_array_form(Reader& reader, const Shape<Record, N>& shape, Record& record) {
  if (auto done = reader.begin_array(); !done) return done;
  for (std::size_t i = 0; i < N; ++i) {
    auto more = reader.next_element();
    if (!more) return fail(std::move(more).error());
    if (!*more) {
      // For an input, [1] stops at i = 1 with default still required and fails, while [1,2] stops
      // at i = 2 with only children left and passes with an empty list.
      for (std::size_t rest = i; rest < N; ++rest) {
        if (shape.fields[rest].element_required)
          return fail(reader.error_here(too_short(i, shape.name, N).message));
      }
      return Done{};
    }
    if (auto done = shape.fields[i].read(reader, record); !done) return done;
  }
  // After N elements the array must end. An extra element is an error here, whereas an extra
  // member of the object form is skipped.
  auto more = reader.next_element();
  if (!more) return fail(std::move(more).error());
  if (*more) return fail(reader.error_here(json::message::kTrailingCharacters));
  return Done{};
}

template <class Record, std::size_t N>
Result<Record, json::ReadError> read_record(Reader& reader, const Shape<Record, N>& shape) {
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  // The object form requires no key, so {} gives this record unchanged, with its optionals absent
  // and its lists empty.
  Record record;
  Status<json::ReadError> done = Done{};
  if (*type == Type::object) {
    done = read_object_form(reader, shape, record);
  } else if (*type == Type::array) {
    done = read_array_form(reader, shape, record);
  } else {
    return fail(wrong_type(reader, *type, shape.name));
  }
  if (!done) return fail(std::move(done).error());
  return record;
}

constexpr Shape<WrittenFile, 1> kFileShape{
    kWrittenFileName,
    {{
        {kMethodsKey, false,
         [](Reader& r, WrittenFile& f) { return read_list(r, f.methods, &read_written_method); }},
    }}};

constexpr Shape<WrittenMethod, 2> kMethodShape{
    kWrittenMethodName,
    {{
        {kExampleKey, true, [](Reader& r, WrittenMethod& m) { return read_optional_text(r, m.example); }},
        {kInputsKey, false,
         [](Reader& r, WrittenMethod& m) { return read_list(r, m.inputs, &read_written_input); }},
    }}};

// The children entry leads back to this same table through read_written_input, so children may
// nest in children. The header's declaration lets the table name that function before its
// definition.
constexpr Shape<WrittenInput, 3> kInputShape{
    kWrittenInputName,
    {{
        {kExampleKey, true, [](Reader& r, WrittenInput& i) { return read_optional_text(r, i.example); }},
        {kDefaultKey, true,
         [](Reader& r, WrittenInput& i) { return read_optional_text(r, i.default_value); }},
        {kChildrenKey, false,
         [](Reader& r, WrittenInput& i) { return read_list(r, i.children, &read_written_input); }},
    }}};

// Whether a list member holds objects only, each passing `test`; a missing
// member is the empty list.
template <class Test>
bool holds_objects_only(const json::Object& record, std::string_view key, Test test) {
  const json::Value* value = record.find(key);
  if (value == nullptr) return true;
  const json::Array* list = value->if_array();
  // A null member counts as present and not a list, so the answer is false, in line with read_list
  // refusing it.
  if (list == nullptr) return false;
  for (const json::Value& element : *list) {
    const json::Object* object = element.if_object();
    if (object == nullptr || !test(*object)) return false;
  }
  return true;
}

// Calls itself for the children of each input and ends at inputs that have none; the first element
// that is not an object makes the whole answer false.
bool inputs_are_objects(const json::Object& record, std::string_view key) {
  return holds_objects_only(record, key,
                            [](const json::Object& input) { return inputs_are_objects(input, kChildrenKey); });
}

}  // namespace

bool value_stands_for_written_texts(const json::Value& file) {
  const json::Object* top = file.if_object();
  return top != nullptr && holds_objects_only(*top, kMethodsKey, [](const json::Object& method) {
           return inputs_are_objects(method, kInputsKey);
         });
}

Result<WrittenFile, json::ReadError> read_written_file(std::string_view text) {
  Reader reader(text);
  auto file = read_record(reader, kFileShape);
  if (!file) return file;
  // Runs only after the record was read whole, so a fault inside the record is reported before
  // anything that trails it.
  if (auto done = reader.finish(); !done) return fail(std::move(done).error());
  return file;
}

// Does not call finish, because read_list goes on with the next element from where the reader
// stands.
Result<WrittenMethod, json::ReadError> read_written_method(Reader& reader) {
  return read_record(reader, kMethodShape);
}

Result<WrittenInput, json::ReadError> read_written_input(Reader& reader) {
  return read_record(reader, kInputShape);
}

Result<JsonText, json::ReadError> read_json_text(Reader& reader) {
  JsonText text;
  if (auto done = write_value(reader, text.text); !done) return fail(std::move(done).error());
  return text;
}

void write_string_text(std::string& out, std::string_view text) { json::append_string(out, text); }

void write_u64_text(std::string& out, std::uint64_t value) {
  json::Number::of_unsigned(value).append_compact(out);
}

void write_i64_text(std::string& out, std::int64_t value) {
  json::Number::of_signed(value).append_compact(out);
}

// Nothing is recomputed, so an integer too large for 64 bits, such as 18446744073709551616, keeps
// all its digits.
void write_number_text(std::string& out, const json::Number& number) { out += number.written(); }

}  // namespace korvela::model

/*
 * Checks that the examples and defaults of methods and inputs are read from JSON text in compact
 * form, keeping number spellings and repeated keys that a parsed value might lose. One large
 * fixture drives the main reading, and tables of small texts cover array forms, single values and
 * failures. A second path builds the same records from a parsed value through the compact helpers,
 * and the two results must agree wherever value_stands_for_written_texts accepts that value. The
 * helpers therefore rely on that check having passed before they walk the value.
 */
#include "declaration-model/written_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/json/writer.h"

namespace korvela::model {
namespace {

using platform::json::ReadError;
using platform::json::Reader;

JsonText text(std::string_view t) { return JsonText{std::string(t)}; }

// Joins message, line and column, as in "trailing characters at 1:16", so one comparison covers
// all three and a mismatch prints them together. ReadError is the JSON reader's type here: the
// using declaration in this unnamed namespace hides the positionless korvela::model::ReadError.
std::string shown(const ReadError& e) {
  return e.message + " at " + std::to_string(e.line) + ":" + std::to_string(e.column);
}

// A connector file whose examples and defaults are written in unusual ways, among
// members that the written reading must skip.
constexpr std::string_view kFixture = R"({
  "$schema": "connector.schema.json",
  "format": 2,
  "provider": "sample",
  "outputs": [{"key": "x", "example": "not a method's"}],
  "methods": [
    {
      "id": "find",
      "label": "Find",
      "fields": [{"input": "q", "wire": "q", "place": "query"}],
      "example" : {
        "query" : "caf\u00e9 \/ bar\tend\u001f" ,
        "limits" : [ -0 , 7 , 1.50 , 1E+3 , 18446744073709551616 , -9223372036854775808 ],
        "nested" : { "k" : 1 , "k" : { "deep" : [ ] } , "empty" : { } }
      },
      "inputs": [
        {"key": "q", "example": "text", "default": null},
        {"key": "limit", "default": 10, "children": [
          {"key": "inner", "example": [true, false, null], "children": []}
        ]},
        {"key": "bare", "label": "Bare"}
      ]
    },
    {"id": "second", "example": null}
  ]
}
)";

TEST(WrittenText, KeepsExamplesAndDefaultsAsWritten) {
  auto file = read_written_file(kFixture);
  ASSERT_TRUE(file.ok()) << file.error().message;

  WrittenInput inner{.example = text("[true,false,null]")};
  // Whitespace goes, -0 becomes 0 and the escapes for é and / are resolved, while 1.50, 1E+3 and
  // the integer one past the unsigned 64-bit range keep their digits. Both "k" members stay, in
  // order. The null default of "q" counts as absent. The "bare" input and the second method still
  // take up an empty record, so list positions match the file.
  WrittenFile expected{.methods = {
      {.example = text(R"({"query":"café / bar\tend\u001f",)"
                       R"("limits":[0,7,1.50,1E+3,18446744073709551616,-9223372036854775808],)"
                       R"("nested":{"k":1,"k":{"deep":[]},"empty":{}}})"),
       .inputs = {{.example = text(R"("text")")},
                  {.default_value = text("10"), .children = {inner}},
                  {}}},
      {},
  }};
  // Comparing the whole file also catches anything picked up from a member that should be skipped,
  // such as the example under "outputs".
  EXPECT_EQ(*file, expected);
}

// A method is [example, inputs] and an input is [example, default, children]. The trailing list
// may be left off, so [null,2] is an input with only the default 2, but the places before it must
// be filled, with null standing for absent. The failure table holds the shorter forms, [] for a
// method and [1] for an input, that are refused.
TEST(WrittenText, ReadsRecordsWrittenAsArraysByPosition) {
  struct Case {
    std::string_view text;
    WrittenFile expected;
  } cases[] = {
      {"[]", {}},
      {R"({"methods":[[null]]})", {.methods = {{}}}},
      {R"([[[{"a":1},[[null,2],[3,null,[[4,5]]]]]]])",
       {.methods = {{.example = text(R"({"a":1})"),
                     .inputs = {{.default_value = text("2")},
                                {.example = text("3"),
                                 .children = {{.example = text("4"), .default_value = text("5")}}}}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = read_written_file(c.text);
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(*file, c.expected);
  }
}

// The texts that the checks make from a parsed file whose methods, inputs and
// children are objects: the compact JSON of each example and default.
std::optional<JsonText> compact_member(const platform::json::Value& record, std::string_view key) {
  const platform::json::Value* value = record.get(key);
  // An absent key and an explicit null give the same result, as they do in the text reading.
  if (value == nullptr || value->is_null()) return std::nullopt;
  return JsonText{platform::json::write_compact(*value)};
}

std::vector<WrittenInput> compact_inputs(const platform::json::Value& record, std::string_view key) {
  std::vector<WrittenInput> inputs;
  const platform::json::Value* list = record.get(key);
  if (list == nullptr) return inputs;
  // The list must be an array, since the pointer is dereferenced unchecked. The caller ensures
  // this by asking value_stands_for_written_texts first, which is expected to refuse a text such
  // as {"inputs":{}}.
  for (const platform::json::Value& input : *list->if_array()) {
    // The braces fill example, default and children by position, so this line depends on the
    // member order of WrittenInput. The recursion ends at an input without children or with an
    // empty list.
    inputs.push_back({compact_member(input, "example"), compact_member(input, "default"),
                      compact_inputs(input, "children")});
  }
  return inputs;
}

WrittenFile compact_texts_of(const platform::json::Value& file) {
  WrittenFile written;
  const platform::json::Value* methods = file.get("methods");
  // Only a top-level "methods" counts: {"other":{"methods":7}} gives an empty file.
  if (methods == nullptr) return written;
  for (const platform::json::Value& method : *methods->if_array()) {
    written.methods.push_back({compact_member(method, "example"), compact_inputs(method, "inputs")});
  }
  return written;
}

// Where the parsed value can stand for the text, the second reading gives the
// very texts that the value's compact JSON gives; a repeated key, an array form
// or a list of another shape leaves the reading to the text.
TEST(WrittenText, TheParsedValueGivesTheSameTextsWhereItCan) {
  std::string without_repeats(kFixture);
  const std::string_view repeat = R"("k" : 1 , )";
  // The pattern must match the fixture's spacing exactly. If it is no longer found, erase gets
  // npos and throws std::out_of_range. The first case views this string, so it must not change
  // after the table is built.
  without_repeats.erase(without_repeats.find(repeat), repeat.size());
  struct Case {
    std::string_view text;
    bool from_value;
  } cases[] = {
      {without_repeats, true},
      {R"({"methods":[{"example":{"a":-0,"b":[1.50,1E+3,"caf\u00e9\n"]},"inputs":[{"default":null}]}]})", true},
      {R"({"other":{"methods":7}})", true},
      {kFixture, false},
      {R"({"methods":[{"example":1,"example":1}]})", false},
      {R"({"methods":[[null]]})", false},
      {R"({"methods":null})", false},
      {R"({"methods":[{"inputs":{}}]})", false},
      {R"({"methods":[{"inputs":[{"children":[7]}]}]})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Reader reader(c.text);
    auto value = reader.read_value();
    ASSERT_TRUE(value.ok());
    // Both conditions are needed, and the repeated-key flag is meaningful only after read_value
    // has gone through the text. A repeat rules the value out even when both members are equal, as
    // in "example":1 given twice.
    const bool from_value = !reader.saw_repeated_key() && value_stands_for_written_texts(*value);
    EXPECT_EQ(from_value, c.from_value);
    // Refused values must not reach compact_texts_of, which expects objects and arrays. Some of
    // these texts, such as {"methods":null}, are not readable as a written file either.
    if (!from_value) continue;
    auto read = read_written_file(c.text);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(compact_texts_of(*value), *read);
  }
}

TEST(WrittenText, WritesEachValueCompactly) {
  struct Case {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"null", "null"},
      {"-0", "0"},
      {"7", "7"},
      {"1.50", "1.50"},
      {"1E+3", "1E+3"},
      {"-1.0e-5", "-1.0e-5"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "18446744073709551616"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9223372036854775809"},
      {R"("caf\u00e9")", "\"caf\xc3\xa9\""},
      {R"("a\/b")", R"("a/b")"},
      {"\"\\t\\u001f\\u0000\"", R"("\t\u001f\u0000")"},
      {R"("\b\f\n\r\"\\")", R"("\b\f\n\r\"\\")"},
      {R"("\u007f\ud834\udd1e")", "\"\x7f\xf0\x9d\x84\x9e\""},
      {" {\n \"a\" :\t[ 1 , { } , [ ] ] ,\r\n \"a\" : null } ", R"({"a":[1,{},[]],"a":null})"},
      {R"({"k\"\u0001":true})", R"({"k\"\u0001":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Reader reader(c.text);
    auto written = read_json_text(reader);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(written->text, c.written);
    // The reader must be able to finish after the one value, including for the object text that
    // ends in a space.
    EXPECT_TRUE(reader.finish().ok());
  }
}

TEST(WrittenText, FailuresCarryMessageAndPosition) {
  // Three containers are open before the brackets, which start at column 24, so the expected
  // column 149 falls on the 126th of the 130.
  std::string deep = R"({"methods":[{"example":)" + std::string(130, '[') + std::string(130, ']') + "}]}";
  // Lines and columns count from 1. A wrong type is reported where the value starts, and a
  // repeated field where its second value starts: in {"methods":[],"methods":[]} the second key
  // ends at column 23, the colon is 24 and the error is at 25. A length error points just past the
  // closing bracket of the short array.
  struct Case {
    std::string_view text;
    ReadError error;
  } cases[] = {
      // Repeated fields, which the first reading lets through.
      {R"({"methods":[{"inputs":[],"inputs":[]}]})", {"duplicate field `inputs`", 1, 35}},
      {R"({"methods":[],"methods":[]})", {"duplicate field `methods`", 1, 25}},
      {R"({"methods":[{"example":1,"example":1}]})", {"duplicate field `example`", 1, 36}},
      {R"({"methods":[{"inputs":[{"default":1,"default":1}]}]})", {"duplicate field `default`", 1, 47}},
      {R"({"methods":[{"inputs":[{"children":[],"children":[]}]}]})",
       {"duplicate field `children`", 1, 50}},
      // Array forms read by position.
      {R"({"methods":[[]]})", {"invalid length 0, expected struct WrittenMethod with 2 elements", 1, 15}},
      {R"({"methods":[[1,[[]]]]})", {"invalid length 0, expected struct WrittenInput with 3 elements", 1, 19}},
      {R"({"methods":[[1,[[1]]]]})", {"invalid length 1, expected struct WrittenInput with 3 elements", 1, 20}},
      {R"({"methods":[[1,[],2]]})", {"trailing characters", 1, 19}},
      {R"({"methods":[[1,[],]]})", {"trailing comma", 1, 19}},
      {R"({"methods":[[1,[]],]})", {"trailing comma", 1, 20}},
      {R"({"methods":[{"inputs":[["q","Query","The \"query\"\n",false]]}]})",
       {"invalid type: string \"The \\\"query\\\"\\n\", expected a sequence", 1, 37}},
      // Values of the wrong type.
      {"7", {"invalid type: number, expected struct WrittenFile", 1, 1}},
      {R"({"methods":{}})", {"invalid type: map, expected a sequence", 1, 12}},
      {R"({"methods":null})", {"invalid type: null, expected a sequence", 1, 12}},
      {R"({"methods":[true]})", {"invalid type: boolean `true`, expected struct WrittenMethod", 1, 13}},
      {R"({"methods":[{"inputs":[{"children":[null]}]}]})",
       {"invalid type: null, expected struct WrittenInput", 1, 37}},
      {R"({"methods":["a\u0000\u0001\u007f\u0085\t\\b"]})",
       {"invalid type: string \"a\\0\\u{1}\\u{7f}\\u{85}\\t\\\\b\", expected struct WrittenMethod", 1, 13}},
      {"{\n  \"methods\": [\n    {\"inputs\": 5}\n  ]\n}", {"invalid type: number, expected a sequence", 3, 16}},
      // Syntax faults, anywhere in the text, with the reader's messages.
      {R"({"methods":[-]})", {"invalid number", 1, 14}},
      {R"({"methods":[{"label":[1,}]})", {"expected value", 1, 25}},
      {R"({"methods":[{"example":tru}]})", {"expected ident", 1, 27}},
      {R"({"methods":[{"example":{"a" 1}}]})", {"expected `:`", 1, 29}},
      {R"({"methods":[{"example":{"a":1 "b":2}}]})", {"expected `,` or `}`", 1, 31}},
      {R"({"methods":[{"inputs":[{"example":)", {"EOF while parsing a value", 1, 35}},
      {R"({"methods":[]} x)", {"trailing characters", 1, 16}},
      {deep, {"recursion limit exceeded", 1, 149}},
  };
  // Skipped members are still parsed, so the broken list under "label" must fail although its
  // value is never kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = read_written_file(c.text);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(shown(file.error()), shown(c.error));
  }
}

}  // namespace
}  // namespace korvela::model

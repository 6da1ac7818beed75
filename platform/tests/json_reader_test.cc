/*
 * Checks JSON reading from both sides: `parse`, which builds a whole value, and the pull `Reader`,
 * which hands out one token or member at a time. Most tests run a table of texts through the
 * reader and compare the result with the compact writer's output, a number's form, a double or an
 * exact message with line and column. Where both ways of reading can fail, the same text goes
 * through `parse` and `Reader::skip_value`, and the two must report the same error. The pull tests
 * depend on call order: a container is begun, a key or element is asked for, and its value is
 * consumed before the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::platform::json {
namespace {

// A failed parse comes back as text starting with "error: ", so a table row that should parse
// shows the reader's message in the mismatch instead of dereferencing a missing value.
std::string round_trip(std::string_view text) {
  auto parsed = parse(text);
  if (!parsed) return "error: " + parsed.error().message;
  return write_compact(*parsed);
}

// Numbers keep their digits and exponent as written, even past 64 bits, except that the integer -0
// is written as 0. A repeated key keeps its first place and takes its last value: b=1, a=2, b=3
// gives b=3, a=2.
TEST(JsonReader, WritesBackWhatItRead) {
  struct Case {
    std::string_view text;
    std::string_view compact;
  } cases[] = {
      {"1.50", "1.50"},
      {"1E+3", "1E+3"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "18446744073709551616"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {" [ 1 , 2 ]\r\n", "[1,2]"},
      {R"({"b":1,"a":2,"b":3})", R"({"b":3,"a":2})"},
      {R"("\u00e9\/\t\u001f\"\\")", "\"\xc3\xa9/\\t\\u001f\\\"\\\\\""},
      {R"("\ud834\udd1e")", "\"\xf0\x9d\x84\x9e\""},
      {R"("\b\f\n\r")", R"("\b\f\n\r")"},
      {"\"\x7f\"", "\"\x7f\""},
      {"{}", "{}"},
      {"[]", "[]"},
      {R"({"a":[{},[null,true,false]]})", R"({"a":[{},[null,true,false]]})"},
      // A key reads the same however it is written: with blanks around it,
      // escaped, or not ASCII.
      {" { \"a\" : 1 , \"b\"\t:\n[ 2 ] ,\"c\":{ \"d\" :\"e\" } } ", R"({"a":1,"b":[2],"c":{"d":"e"}})"},
      {"{\"\\u0061\":1,\"a\":2,\"\xc3\xa9\":3,\"\":4}", "{\"a\":2,\"\xc3\xa9\":3,\"\":4}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(round_trip(c.text), c.compact);
    // A text is taken as its own compact writing exactly when it is one and
    // holds no escape, whose writing the reader does not compare.
    auto noted = parse_noting_form(c.text);
    ASSERT_TRUE(noted);
    // The row of `\b\f\n\r` equals its compact form and still expects false, because it holds
    // backslashes; "1.50" equals its form without any and expects true.
    EXPECT_EQ(noted->text_is_compact, c.text == c.compact && c.text.find('\\') == std::string_view::npos);
  }
}

TEST(JsonReader, TellsATextThatIsItsOwnCompactWriting) {
  std::string many = "{";
  // The size is 1 only while the text is the lone opening brace, so every key but the first gets a
  // comma. The result has 18 members, a to r, and `repeated` then writes a second "a" after all of
  // them.
  for (char key = 'a'; key <= 'r'; ++key) many += std::string(many.size() > 1 ? "," : "") + '"' + key + "\":1";
  const std::string repeated = many + ",\"a\":2}";
  many += '}';
  struct Case {
    std::string text;
    bool compact;
  } cases[] = {
      {many, true},
      {repeated, false},
      {"[1,{\"k\":\"\xe2\x82\xac\"},-12,1e5,-0.0]", true},
      {"[1,-0]", false},
      {"{\"a\":1}\n", false},
      {"\t{\"a\":1}", false},
      {"{\"a\\u0062\":1}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto noted = parse_noting_form(c.text);
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->text_is_compact, c.compact);
    // Ties the flag to the real writer: for these rows it must be true exactly when writing the
    // value gives the text back. `[1,-0]` is written as `[1,0]`, hence false.
    EXPECT_EQ(write_compact(noted->value) == c.text, c.compact);
  }
  // A syntax error is a failure of the call, not a successful reading with the flag unset.
  EXPECT_FALSE(parse_noting_form("[1,]"));
}

// -0 counts as an unsigned integer but `written()` still gives "-0", unlike the compact writer.
// 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds, so it is kept as
// text.
TEST(JsonReader, KeepsTheWrittenTextOfNumbers) {
  struct Case {
    std::string_view text;
    Number::Form form;
    std::string_view written;
  } cases[] = {
      {"7", Number::Form::unsigned_integer, "7"},
      {"-0", Number::Form::unsigned_integer, "-0"},
      {"-7", Number::Form::negative_integer, "-7"},
      {"2.0", Number::Form::text, "2.0"},
      {"2e0", Number::Form::text, "2e0"},
      {"18446744073709551616", Number::Form::text, "18446744073709551616"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse(c.text);
    ASSERT_TRUE(parsed.ok());
    const Number* n = parsed->if_number();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->form(), c.form);
    EXPECT_EQ(n->written(), c.written);
  }
  // The integer accessors give no value when the number does not fit, rather than wrapping: -5 has
  // no unsigned reading, and 9223372036854775808 is 2^63, one past the largest signed value.
  EXPECT_EQ(parse("-0")->if_number()->as_u64(), 0u);
  EXPECT_EQ(parse("-5")->if_number()->as_u64(), std::nullopt);
  EXPECT_EQ(parse("-5")->if_number()->as_i64(), -5);
  EXPECT_EQ(parse("9223372036854775808")->if_number()->as_i64(), std::nullopt);
}

// Beyond a double's range the whole number decides the direction, as strtod does:
// many digits before the point overflow even under a negative exponent, many zeros
// after it underflow even under a positive one, and the sign stays.
TEST(JsonReader, NumbersAsDoublesOverflowAndUnderflowByTheirWholeValue) {
  const double inf = std::numeric_limits<double>::infinity();
  // 400 zeros carry a number past a double's range of about 1.8e308 on their own. With "e-50" the
  // value is still 1e350, so infinite; with "e-400" it is exactly 1. Likewise "0.", the zeros and
  // "1e401" is 1e-401 times 1e401, again 1.
  const std::string zeros(400, '0');
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"1.5e2", 150.0},
      {"-7", -7.0},
      {"-0", -0.0},
      {"0e99999", 0.0},
      {"1.5e-310", 1.5e-310},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1" + zeros, inf},
      {"1" + zeros + "e-1", inf},
      {"-1" + zeros + "e-1", -inf},
      {"1" + zeros + "e-50", inf},
      {"1" + zeros + "e-400", 1.0},
      {"0." + zeros + "1", 0.0},
      {"-0." + zeros + "1", -0.0},
      {"0." + zeros + "1e5", 0.0},
      {"0." + zeros + "1e401", 1.0},
      {"1e99999999999999999999999", inf},
      {"1e-99999999999999999999999", 0.0},
      {"-0.5e-99999999999999999999999", -0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 24));
    auto parsed = parse(c.text);
    ASSERT_TRUE(parsed.ok());
    const double value = parsed->if_number()->as_double();
    EXPECT_EQ(value, c.value);
    // 0.0 and -0.0 compare equal, so the comparison above cannot notice a lost sign; the sign bit
    // has to be checked separately.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  }
}

// Lines and columns count from 1. At the end of input the column is one past the last character,
// so three blanks give column 4. In `[1,]` the fault is placed at the bracket, not the comma, and
// after a newline the column starts again: the x in the second line of `[\n  -x]` is at 2, 4.
TEST(JsonReader, FailuresCarryMessageAndPosition) {
  struct Case {
    std::string_view text;
    ReadError error;
  } cases[] = {
      {"", {"EOF while parsing a value", 1, 1}},
      {"   ", {"EOF while parsing a value", 1, 4}},
      {"x", {"expected value", 1, 1}},
      {"[1,]", {"trailing comma", 1, 4}},
      {"{\"a\":1,}", {"trailing comma", 1, 8}},
      {"{\"a\":1 \"b\":2}", {"expected `,` or `}`", 1, 8}},
      {"[1 2]", {"expected `,` or `]`", 1, 4}},
      {"{\"a\" 1}", {"expected `:`", 1, 6}},
      {"{1:2}", {"key must be a string", 1, 2}},
      {"{\"a\"", {"EOF while parsing an object", 1, 5}},
      {"{\"a\":1, \"b\" 2}", {"expected `:`", 1, 13}},
      {"{\"a\":1,\"\xc3\x28\":2}", {"invalid UTF-8 in string", 1, 9}},
      {"1 2", {"trailing characters", 1, 3}},
      {"[\n  -x]", {"invalid number", 2, 4}},
      {"01", {"invalid number", 1, 2}},
      {"1.", {"EOF while parsing a value", 1, 3}},
      {"[1", {"EOF while parsing a list", 1, 3}},
      {"{\"a\":1", {"EOF while parsing an object", 1, 7}},
      {"\"abc", {"EOF while parsing a string", 1, 5}},
      {"\"\\x\"", {"invalid escape", 1, 3}},
      {"\"\\ud800\"", {"lone leading surrogate in hex escape", 1, 8}},
      {"\"\\udc00\"", {"invalid unicode code point", 1, 8}},
      {"\"a\tb\"", {"control character (\\u0000-\\u001F) found while parsing a string", 1, 3}},
      {"\"\xc3\x28\"", {"invalid UTF-8 in string", 1, 2}},
      {"nul", {"EOF while parsing a value", 1, 4}},
      {"nulx", {"expected ident", 1, 4}},
      {"\xef\xbb\xbf{}", {"expected value", 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse(c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), c.error);
    // Skipping builds nothing but checks the text all the same.
    Reader reader(c.text);
    auto skipped = reader.skip_value();
    // `skip_value` stops after one value, so "1 2" fails only here, in `finish`. It runs only
    // after a successful skip, which keeps an earlier error from being replaced.
    if (skipped) skipped = reader.finish();
    ASSERT_FALSE(skipped.ok());
    EXPECT_EQ(skipped.error(), c.error);
  }
}

TEST(JsonReader, NestingStopsAfter128Levels) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse(nested(128)).ok());
  auto deeper = parse(nested(129));
  ASSERT_FALSE(deeper.ok());
  // The error stands at the bracket that goes one level too deep, here the 129th character.
  EXPECT_EQ(deeper.error(), (ReadError{"recursion limit exceeded", 1, 129}));
  EXPECT_TRUE(parse(nested(126), 126).ok());
  // With a limit of 126 the 127th bracket is refused; the leading blank moves it to column 128.
  EXPECT_EQ(parse(" " + nested(127), 126).error(), (ReadError{"recursion limit exceeded", 1, 128}));

  std::string objects;
  for (int i = 0; i < 129; ++i) objects += "{\"a\":";
  objects += "1" + std::string(129, '}');
  // Objects count towards the limit as arrays do.
  EXPECT_EQ(parse(objects).error().message, "recursion limit exceeded");

  // Skipping keeps to the same limit.
  EXPECT_TRUE(Reader(nested(128)).skip_value().ok());
  EXPECT_EQ(Reader(nested(129)).skip_value().error(), (ReadError{"recursion limit exceeded", 1, 129}));
}

// A pull reader walks the text member by member and sees what a parsed value
// forgets: a key written twice, and every member in file order.
TEST(JsonPullReader, SeesRepeatedKeysInFileOrder) {
  Reader reader(R"( {"a": 1, "b": [true, null], "a": "x"} )");
  ASSERT_TRUE(reader.begin_object().ok());
  std::vector<std::string> keys;
  while (true) {
    auto key = reader.next_key();
    ASSERT_TRUE(key.ok());
    // The outer result tells of a fault in the text, the inner optional of the object's end: an
    // empty key means the closing brace was reached.
    if (!*key) break;
    keys.push_back(**key);
    if (**key == "b") {
      ASSERT_TRUE(reader.begin_array().ok());
      EXPECT_TRUE(*reader.next_element());
      EXPECT_TRUE(*reader.read_bool());
      EXPECT_TRUE(*reader.next_element());
      // `peek` tells the type without consuming the value, so `read_null` can still read it.
      EXPECT_EQ(*reader.peek(), Type::null);
      EXPECT_TRUE(reader.read_null().ok());
      // The false answer also leaves the array, since the loop goes straight on to `next_key` for
      // the outer object.
      EXPECT_FALSE(*reader.next_element());
    } else {
      // The value must be consumed even when only its key matters, or the reader would not stand
      // at the next member.
      ASSERT_TRUE(reader.skip_value().ok());
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(reader.depth(), 0u);
  EXPECT_TRUE(reader.finish().ok());
}

TEST(JsonPullReader, ReportsItsOwnFaultsAtThePosition) {
  Reader reader("{\n  \"k\": 5}");
  ASSERT_TRUE(reader.begin_object().ok());
  ASSERT_TRUE(reader.next_key().ok());
  ASSERT_EQ(*reader.peek(), Type::number);
  EXPECT_EQ(reader.error_here("duplicate field `k`"), (ReadError{"duplicate field `k`", 2, 8}));
}

}  // namespace
}  // namespace korvela::platform::json

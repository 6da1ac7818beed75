// Reading an AI answer: the JSON inside its text, its sources, the web_search
// input and token counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-connectors/src/ai_answer/json_from_text.h"
#include "korvela-connectors/src/ai_answer/sources.h"
#include "korvela-connectors/src/ai_answer/usage.h"
#include "korvela-connectors/src/ai_answer/web_search.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors::ai_answer {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using testing::parse;

// Runs four readers of an AI answer against tables of literal inputs: the JSON finder, the source
// collector, the web_search switch and the token counter. Each row states the input and the exact
// result, and the trace names the row when a check fails. The readers do not depend on one another
// and the tests share no state. The one reader that builds on earlier calls is add_source, which
// fills a list owned by its caller, so its table starts each row with a new list while a separate
// test fills one list to its limit.
TEST(JsonFromText, FindsTheObjectOrArrayOfAnAnswer) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::optional<std::string_view> json;  // compact, or none found
  };
  // The rows pin an order: the whole text, then the first fence, then one balanced slice that
  // starts at the first brace. A slice that fails to parse ends the search. In "Dear {name}, the
  // data: {...}" the slice is {name}, so the valid object behind it is never reached. A bare array
  // in prose is not found because the scan looks for braces.
  const Case cases[] = {
      {"whole object", R"({"a": 1})", R"({"a":1})"},
      {"whole array, trimmed by Unicode white space", "\u3000 [1, 2]\n\u00A0", "[1,2]"},
      {"a string", R"("just text")", std::nullopt},
      {"a number", "42", std::nullopt},
      {"true", "true", std::nullopt},
      {"null", "null", std::nullopt},
      {"empty", "", std::nullopt},
      {"fence with its line feed", "Here it is:\n```json\n{\"a\": 1}\n```\nDone.", R"({"a":1})"},
      {"fence without its line feed, found by the brace scan", "Here it is: ```json {\"a\": 1}```", R"({"a":1})"},
      {"fenced array", "List:\n```\n[1, {\"b\": 2}]\n```", R"([1,{"b":2}])"},
      {"fence without its closing fence", "```json\n{\"a\": 1}", R"({"a":1})"},
      {"only the first fence is tried", "```\nnot json\n```\n```json\n[1]\n```", std::nullopt},
      {"a fenced string, no brace after", "```json\n\"x\"\n```", std::nullopt},
      {"a placeholder first is final", "Dear {name}, the data: {\"a\": 1}", std::nullopt},
      {"array inside prose", "The list is [1, 2, 3] as asked.", std::nullopt},
      {"brace inside a string", "Result {\"a\": \"}\"} ok", R"({"a":"}"})"},
      {"escaped quote and brace inside a string", "Result {\"a\": \"\\\"}\"} ok", R"({"a":"\"}"})"},
      {"escaped backslash before the closing quote", "x {\"a\": \"\\\\\"} y", R"({"a":"\\"})"},
      {"nested braces", "See { \"a\": {\"b\": [1, {\"c\": 2}]} } and {\"x\": 1}", R"({"a":{"b":[1,{"c":2}]}})"},
      {"the scan ends before the depth returns", "Partial {\"a\": {\"b\": 1}", std::nullopt},
      {"a matched slice that is no JSON", "{\"a\": 1,} then {\"b\": 2}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const std::optional<Value> found = json_from_text(c.text);
    // Presence has to match before the values are compared. A mismatch leaves the test here, so
    // the expected text below is never read from an empty optional.
    ASSERT_EQ(found.has_value(), c.json.has_value());
    if (found) {
      EXPECT_EQ(platform::json::write_compact(*found), *c.json);
    }
  }
}

TEST(AddSource, TakesTrimmedHttpUrlsOnly) {
  const std::string longest = "https://example.com/" + std::string(2048 - 20, 'a');
  struct Case {
    std::string name;
    std::optional<Value> value;  // none: the member is absent
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"https", Value("https://example.com/a"), "https://example.com/a"},
      {"http", Value("http://example.com"), "http://example.com"},
      {"white space around", Value(" \u3000https://example.com/b\n"), "https://example.com/b"},
      {"2048 bytes", Value(longest), longest},
      {"2049 bytes", Value(longest + "a"), std::nullopt},
      {"white space makes no byte count", Value(" " + longest + " "), longest},
      {"capital prefix", Value("HTTPS://example.com"), std::nullopt},
      {"relative link", Value("/docs/page"), std::nullopt},
      {"scheme without slashes", Value("https:example.com"), std::nullopt},
      {"other scheme", Value("ftp://example.com"), std::nullopt},
      {"a number", Value(5), std::nullopt},
      {"null", Value(nullptr), std::nullopt},
      {"absent", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceList sources;
    // An absent member arrives as a null pointer, a JSON null as a pointer to a null value. Both
    // must leave the list empty.
    add_source(sources, c.value ? &*c.value : nullptr);
    if (c.stored) {
      EXPECT_EQ(sources, SourceList{*c.stored});
    } else {
      EXPECT_TRUE(sources.empty());
    }
  }
}

TEST(AddSource, KeepsTenDistinctSourcesInOrder) {
  SourceList sources;
  SourceList expected;
  // Eleven URLs compete for ten places, so numbers 0 to 9 stay and number 10 is dropped. Each is
  // offered twice; if repeats took places, the list would be full after five URLs.
  for (int i = 0; i < 11; ++i) {
    const std::string url = "https://example.com/" + std::to_string(i);
    const Value value(url);
    add_source(sources, &value);
    add_source(sources, &value);  // a repeat is stored once
    if (i < 10) expected.push_back(url);
  }
  EXPECT_EQ(sources, expected);
  // A full list takes nothing, not even a source it does not hold.
  const Value repeat(" https://example.com/0 ");
  add_source(sources, &repeat);
  EXPECT_EQ(sources, expected);
}

TEST(ReadWebSearch, ReadsBooleansAndTheirTexts) {
  struct Case {
    std::string_view input;
    std::optional<bool> value;  // none: BadValue "web_search"
  };
  // An input that is no object, a missing member, null and blank text all mean false. Numbers are
  // refused, even 0 and 1, and so are lists, objects and other words. White space is trimmed at
  // the ends only, so "tr ue" fails.
  const Case cases[] = {
      {R"({})", false},
      {R"([true])", false},
      {R"("web_search")", false},
      {R"({"web_search": null})", false},
      {R"({"web_search": true})", true},
      {R"({"web_search": false})", false},
      {R"({"web_search": "TRUE"})", true},
      {R"({"web_search": "  true "})", true},
      {R"({"web_search": "\u00a0True\u3000"})", true},
      {R"({"web_search": "False"})", false},
      {R"({"web_search": ""})", false},
      {R"({"web_search": "   "})", false},
      {R"({"web_search": "yes"})", std::nullopt},
      {R"({"web_search": "tr ue"})", std::nullopt},
      {R"({"web_search": 1})", std::nullopt},
      {R"({"web_search": 0})", std::nullopt},
      {R"({"web_search": []})", std::nullopt},
      {R"({"web_search": {}})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    const Value input = parse(c.input);
    auto read = read_web_search(input);
    // This asks whether the row expects a value at all, not whether that value is true. Rows that
    // expect false also take this branch.
    if (c.value) {
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(*read, *c.value);
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), IntegrationError::bad_value("web_search"));
    }
  }
}

TEST(ReadTokenCount, ReadsOnlyUnsignedIntegers) {
  struct Case {
    std::string_view count;  // the JSON value at "/usage/n"
    std::uint64_t value;
  };
  // A count must be spelled as an unsigned integer. 12.0 and 1e3 are whole numbers but read as 0,
  // and so does 18446744073709551616, one more than the largest 64-bit count, which is not clamped
  // to it. A caller therefore can't tell a refused count from a real 0.
  const Case cases[] = {
      {"12", 12},
      {"0", 0},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", 0},
      {"12.0", 0},
      {"1e3", 0},
      {"-5", 0},
      {"-0", 0},
      {R"("7")", 0},
      {R"("+7")", 0},
      {"true", 0},
      {"null", 0},
      {"[3]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.count));
    // The count is spliced in as raw JSON, giving for example {"usage": {"n": 1e3}}, so its
    // spelling reaches the reader as written.
    const Value answer = parse(R"({"usage": {"n": )" + std::string(c.count) + "}}");
    EXPECT_EQ(read_token_count(answer, "/usage/n"), c.value);
  }
  EXPECT_EQ(read_token_count(parse(R"({"usage": {}})"), "/usage/n"), 0u);
  EXPECT_EQ(read_token_count(parse("7"), ""), 7u);
}

}  // namespace
}  // namespace korvela::connectors::ai_answer

#include <gtest/gtest.h>

#include <string>

#include "platform/json/pointer.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/testing/deep_json.h"

namespace korvela::platform::json {
namespace {

std::string keys_of(const Object& object) {
  std::string out;
  for (const Member& m : object) out += m.key + ",";
  return out;
}

TEST(JsonObject, SetReplacesInPlaceAndRemoveSwapsTheLastIn) {
  Object o;
  o.set("a", 1);
  o.set("b", 2);
  o.set("c", 3);
  o.set("d", 4);
  o.set("b", "two");
  EXPECT_EQ(keys_of(o), "a,b,c,d,");
  EXPECT_EQ(*o.find("b"), Value("two"));

  auto removed = o.remove("a");
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(*removed, Value(1));
  EXPECT_EQ(keys_of(o), "d,b,c,");
  EXPECT_FALSE(o.remove("a").has_value());
  EXPECT_EQ(o.remove("c"), Value(3));
  EXPECT_EQ(keys_of(o), "d,b,");
}

// Large objects are looked up through a table; it must stay right through growth,
// replacement and swap-removal.
TEST(JsonObject, LargeObjectsStayConsistent) {
  Object o;
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) o.set("k" + std::to_string(i), i);
  for (int i = 0; i < kCount; i += 3) o.set("k" + std::to_string(i), -i);
  for (int i = 0; i < kCount; i += 7) ASSERT_TRUE(o.remove("k" + std::to_string(i)).has_value());
  for (int i = 0; i < kCount; ++i) {
    const Value* v = o.find("k" + std::to_string(i));
    if (i % 7 == 0) {
      ASSERT_EQ(v, nullptr) << i;
    } else {
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(*v, Value(i % 3 == 0 ? -i : i));
    }
  }
  EXPECT_EQ(o.find("missing"), nullptr);
  EXPECT_EQ(o.size(), static_cast<std::size_t>(kCount - (kCount + 6) / 7));

  Object copy = o;
  EXPECT_EQ(copy, o);
  EXPECT_NE(copy.find("k1"), nullptr);
}

// A parsed object gets its table on the first lookup; removals after that keep
// every remaining member at the position the table gives.
TEST(JsonObject, RemovalsKeepTheTableOfAParsedObject) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  Value doc = *parse(text + "}");
  Object& o = *doc.if_object();
  ASSERT_EQ(o.index_of("k39"), 39u);
  for (int removed : {0, 39, 17, 5, 38, 1, 20, 21, 22, 2}) {
    SCOPED_TRACE(removed);
    ASSERT_TRUE(o.remove("k" + std::to_string(removed)).has_value());
    EXPECT_FALSE(o.contains("k" + std::to_string(removed)));
    for (std::size_t at = 0; at < o.size(); ++at) EXPECT_EQ(o.index_of(o.at(at).key), at) << o.at(at).key;
  }
  EXPECT_EQ(o.size(), 30u);
  o.set("k0", 100);
  EXPECT_EQ(o.index_of("k0"), 30u);
}

TEST(JsonValue, EqualityFollowsMemberOrder) {
  EXPECT_EQ(*parse(R"({"a":1,"b":[2]})"), *parse(R"({"a":1,"b":[2]})"));
  EXPECT_NE(*parse(R"({"a":1,"b":2})"), *parse(R"({"b":2,"a":1})"));
  EXPECT_NE(*parse("1.0"), *parse("1"));
  EXPECT_EQ(*parse("-0"), Value(0));
}

// Every level of two values counts: a difference in a number's text, a key, a
// size or a kind deep inside makes them differ.
TEST(JsonValue, EqualityComparesEveryLevel) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  } cases[] = {
      {R"({"a":[1,{"b":[true,null,"x"]}],"c":{}})", R"({"a":[1,{"b":[true,null,"x"]}],"c":{}})", true},
      {R"([1,[2,{"a":3}]])", R"([1,[2,{"a":4}]])", false},
      {R"([1,[2,{"a":3}]])", R"([1,[2,{"b":3}]])", false},
      {R"([1,[2,{"a":1.50}]])", R"([1,[2,{"a":1.5}]])", false},
      {R"([[1],[2]])", R"([[1],[2,3]])", false},
      {R"([[1],{"a":1}])", R"([[1],{"a":1,"b":2}])", false},
      {R"([[]])", R"([{}])", false},
      {R"([[],[[]]])", R"([[],[[null]]])", false},
      {R"({"a":{"b":"x"}})", R"({"a":{"b":"y"}})", false},
      {R"([null])", R"([false])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
    EXPECT_EQ(*parse(c.a) == *parse(c.b), c.equal);
    EXPECT_EQ(*parse(c.b) == *parse(c.a), c.equal);
  }
}

// Copies keep member order and number texts, share nothing with their original
// and find members of a large object through a table of their own.
TEST(JsonValue, CopiesAreWholeAndIndependent) {
  std::string text = R"({"n":[1.50,-0,1E+3,18446744073709551616],"o":{)";
  for (int i = 0; i < 40; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[" + std::to_string(i) + "]";
  text += "}}";
  Value original = *parse(text);
  ASSERT_NE(original.get("o")->get("k39"), nullptr);  // the original's table is built

  Value copy = original;
  EXPECT_EQ(copy, original);
  EXPECT_EQ(write_compact(copy), write_compact(original));
  EXPECT_EQ(*copy.get("o")->get("k39"), *parse("[39]"));
  copy.get("o")->if_object()->set("k40", 40);
  copy.get("n")->if_array()->front() = Value("changed");
  EXPECT_EQ(original.get("o")->get("k40"), nullptr);
  EXPECT_EQ(write_compact(*original.get("n")), "[1.50,0,1E+3,18446744073709551616]");
  EXPECT_NE(copy, original);

  copy = original;
  EXPECT_EQ(copy, original);
  copy = *copy.get("o");  // assigned a part of itself
  EXPECT_EQ(copy, *original.get("o"));
}

// Far deeper than any text the reader takes: copying, comparing, writing and
// dropping a value never recurse without bound. The innermost value has number
// texts, member order and empty containers for the copies to keep.
constexpr std::size_t kMillionLevels = 1'000'000;
constexpr std::string_view kInnermost = R"({"b":[1.50,-0,1E+3,"x"],"a":{},"c":[]})";
constexpr std::string_view kInnermostCompact = R"({"b":[1.50,0,1E+3,"x"],"a":{},"c":[]})";

TEST(JsonDeepValue, CopiesAndComparesAMillionLevels) {
  Value original = testing::nested_value(kMillionLevels, *parse(kInnermost));
  Value copy = original;
  EXPECT_TRUE(copy == original);
  EXPECT_EQ(write_compact(copy), testing::nested_text(kMillionLevels, kInnermostCompact));

  testing::nested_part(copy, kMillionLevels) = Value("other");
  EXPECT_FALSE(copy == original);
  EXPECT_FALSE(original == copy);

  copy = original;
  EXPECT_TRUE(copy == original);
  EXPECT_FALSE(original == testing::nested_value(kMillionLevels - 1, *parse(kInnermost)));
  EXPECT_FALSE(original == testing::nested_value(kMillionLevels, *parse(R"({"b":[1.5,-0,1E+3,"x"],"a":{},"c":[]})")));
}

TEST(JsonDeepValue, WritesAndDropsAMillionLevels) {
  Value value = testing::nested_value(kMillionLevels, Value("leaf"));
  EXPECT_EQ(write_compact(value), testing::nested_text(kMillionLevels, R"("leaf")"));

  std::string out = "=";
  append_compact(out, value, testing::nested_part(value, kMillionLevels / 2), "W");
  EXPECT_EQ(out, "=" + testing::nested_text(kMillionLevels / 2, "W"));

  value = Value(1);
  EXPECT_EQ(value, Value(1));
  { Value dropped = testing::nested_value(kMillionLevels, Value("leaf")); }
  Array list;
  list.push_back(testing::nested_value(kMillionLevels, Value()));
  list.clear();
}

TEST(JsonDeepValue, TellsWhetherAValueNestsDeeperThanALimit) {
  struct Case {
    std::string_view text;
    std::size_t levels;
    bool deeper;
  } cases[] = {
      {"1", 0, false},   {"[]", 0, true},         {"[]", 1, false},       {R"({"a":1})", 1, false},
      {"[[1]]", 1, true}, {"[[1]]", 2, false},     {R"([1,{"a":[]}])", 2, true}, {R"([1,{"a":[]}])", 3, false},
      {R"({"a":"x","b":[[{}]]})", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(nests_deeper_than(*parse(c.text), c.levels), c.deeper);
  }
  const Value deep = testing::nested_value(kMillionLevels, Value("leaf"));
  EXPECT_TRUE(nests_deeper_than(deep, kNestingLimit));
  EXPECT_FALSE(nests_deeper_than(deep, kMillionLevels));
  EXPECT_TRUE(nests_deeper_than(deep, kMillionLevels - 1));
}

TEST(JsonWriter, EscapesOnlyWhatMustBe) {
  struct Case {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/\x7f\xc3\xa9", "\"/\x7f\xc3\xa9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(write_string(c.text), c.json);
  }
}

// Strings are scanned a word at a time: every character that must be escaped, or
// that ends a plain run, is found at whatever offset it stands in a long string,
// both when it is written and when it is read back (or refused, at its column).
TEST(JsonWriter, FindsEveryEscapeWhereverItStands) {
  struct Case {
    std::string_view character;
    std::string_view escaped;
    bool allowed_raw;  // whether the reader takes it unescaped
  } cases[] = {
      {"\"", R"(\")", false}, {"\\", R"(\\)", false},  {"\n", R"(\n)", false},
      {std::string_view("\x00", 1), R"(\u0000)", false}, {"\x1f", R"(\u001f)", false},
      {"\x7f", "\x7f", true}, {"\xc3\xa9", "\xc3\xa9", true}, {"\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e", true},
  };
  for (const auto& c : cases) {
    for (std::size_t at = 0; at <= 17; ++at) {
      SCOPED_TRACE(std::string(c.escaped) + " at " + std::to_string(at));
      const std::string text = std::string(at, 'a') + std::string(c.character) + std::string(20 - at, 'b');
      const std::string json = "\"" + std::string(at, 'a') + std::string(c.escaped) + std::string(20 - at, 'b') + "\"";
      EXPECT_EQ(write_string(text), json);
      auto read = parse(json);
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(*read, Value(text));
      auto raw = parse("\"" + text + "\"");
      if (c.allowed_raw) {
        ASSERT_TRUE(raw.ok());
        EXPECT_EQ(*raw, Value(text));
      } else if (c.character != "\"" && c.character != "\\") {
        ASSERT_FALSE(raw.ok());
        EXPECT_EQ(raw.error().column, at + 2);
      }
    }
  }
}

// The writer copies a text the caller wrote ahead for one value, found by
// identity: an equal value elsewhere is written as usual.
TEST(JsonWriter, CopiesTheTextWrittenAheadForOneValue) {
  const Value doc = *parse(R"({"a":{"k":1},"b":{"k":1}})");
  std::string out;
  append_compact(out, doc, *doc.get("b"), "TEXT");
  EXPECT_EQ(out, R"({"a":{"k":1},"b":TEXT})");
  out.clear();
  append_compact(out, doc, doc, "WHOLE");
  EXPECT_EQ(out, "WHOLE");
}

TEST(JsonWriter, MadeValuesWriteCompactly) {
  Object inner;
  inner.set("x", Value(Number::of_signed(-3)));
  inner.set("y", Value(*Number::of_double(0.5)));
  Object root;
  root.set("list", Array{Value(), Value(true), Value("s"), Value(std::uint64_t{18446744073709551615u})});
  root.set("inner", Value(std::move(inner)));
  EXPECT_EQ(write_compact(Value(std::move(root))),
            R"({"list":[null,true,"s",18446744073709551615],"inner":{"x":-3,"y":0.5}})");
}

TEST(JsonPointer, ResolvesRfc6901Paths) {
  Value doc = *parse(R"({"foo":["bar","baz"],"":0,"a/b":1,"m~n":8,"0":{"1":2}})");
  struct Case {
    std::string_view pointer;
    std::string_view found;  // compact text, or "-" for none
  } cases[] = {
      {"", R"({"foo":["bar","baz"],"":0,"a/b":1,"m~n":8,"0":{"1":2}})"},
      {"/foo", R"(["bar","baz"])"},
      {"/foo/0", R"("bar")"},
      {"/foo/1", R"("baz")"},
      {"/foo/2", "-"},
      {"/foo/-", "-"},
      {"/foo/01", "-"},
      {"/", "0"},
      {"/a~1b", "1"},
      {"/m~0n", "8"},
      {"/0/1", "2"},
      {"/m~2n", "-"},
      {"foo", "-"},
      {"/foo/0/x", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    const Value* v = resolve_pointer(doc, c.pointer);
    EXPECT_EQ(v ? write_compact(*v) : std::string("-"), c.found);
  }
  Value* slot = resolve_pointer(doc, "/foo/1");
  ASSERT_NE(slot, nullptr);
  *slot = Value("qux");
  EXPECT_EQ(write_compact(*doc.get("foo")), R"(["bar","qux"])");
  EXPECT_EQ(escape_pointer_token("a/b~c"), "a~1b~0c");
}

}  // namespace
}  // namespace korvela::platform::json

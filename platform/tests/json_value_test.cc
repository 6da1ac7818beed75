#include <gtest/gtest.h>

#include <string>

#include "platform/json/pointer.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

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

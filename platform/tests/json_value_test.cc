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

#include "declaration-catalog/move_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::catalog {
namespace {

namespace json = platform::json;

// The members left behind decide which fault a reader meets first, so their
// order after the swap-removals matters as much as the moved object's.
TEST(MoveKeys, MovesInListOrderAndSwapsTheLastMemberIntoEachGap) {
  struct Case {
    std::string_view object;
    std::vector<std::string_view> keys;
    std::string_view moved;
    std::string_view left;
  } cases[] = {
      {R"({"a":1,"b":2,"c":3,"d":4,"e":5})", {"b"}, R"({"b":2})", R"({"a":1,"e":5,"c":3,"d":4})"},
      {R"({"a":1,"b":2,"c":3,"d":4,"e":5})", {"b", "a"}, R"({"b":2,"a":1})", R"({"d":4,"e":5,"c":3})"},
      {R"({"x":1,"name":"n","logo":"l"})", {"name", "category", "logo"}, R"({"name":"n","logo":"l"})",
       R"({"x":1})"},
      {R"({"e":5})", {"e"}, R"({"e":5})", "{}"},
      {R"({"a":1})", {"z"}, "{}", R"({"a":1})"},
      {R"([1,2])", {"a"}, "{}", "[1,2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    json::Value value = *json::parse(c.object);
    json::Object moved = move_keys(value, c.keys);
    EXPECT_EQ(json::write_compact(json::Value(std::move(moved))), c.moved);
    EXPECT_EQ(json::write_compact(value), c.left);
  }
}

}  // namespace
}  // namespace korvela::catalog

#pragma once
// Test support: JSON values nested far deeper than the reader reads (it stops at
// 128 levels), built in a loop rather than parsed. Level i from the outside (the
// outermost is 0) is the array [inner,"a"] when i is even and the object
// {"k":inner,"n":1} when it is odd, so every level holds more than the next one.
//
//   json::Value deep = nested_value(100000, json::Value("leaf"));
//   EXPECT_EQ(json::write_compact(deep), nested_text(100000, "\"leaf\""));

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::platform::testing {

// `innermost` inside `levels` levels.
json::Value nested_value(std::size_t levels, json::Value innermost);

// The compact text of nested_value(levels, v) for a v whose text is `innermost`.
std::string nested_text(std::size_t levels, std::string_view innermost);

// The value inside the first `depth` levels of a nested_value: `depth` 0 is the
// value itself, `levels` its innermost value.
json::Value& nested_part(json::Value& value, std::size_t depth);

}  // namespace korvela::platform::testing

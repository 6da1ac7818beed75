#pragma once

// A table of readings: a JSON text and either the value read from it or the exact
// message of the failure.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "declaration-model/read_error.h"
#include "platform/json/reader.h"

namespace korvela::model {

inline platform::json::Value parse_json(std::string_view text) {
  auto parsed = platform::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << "test JSON does not parse: " << text;
  return parsed.ok() ? std::move(parsed).value() : platform::json::Value();
}

template <class T>
struct ReadCase {
  std::string json;
  std::optional<T> value{};  // the value read, or
  std::string message{};     // the failure's message
};

template <class T, class Read>
void expect_readings(std::span<const ReadCase<T>> cases, Read read) {
  for (const ReadCase<T>& c : cases) {
    SCOPED_TRACE(c.json);
    ReadResult<T> result = read(parse_json(c.json));
    if (c.value) {
      ASSERT_TRUE(result.ok()) << result.error().message;
      EXPECT_TRUE(*result == *c.value);
    } else {
      ASSERT_FALSE(result.ok()) << "expected: " << c.message;
      EXPECT_EQ(result.error().message, c.message);
    }
  }
}

}  // namespace korvela::model

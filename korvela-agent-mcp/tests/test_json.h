#pragma once
// Parses a JSON text that a test writes out; a text that does not parse fails the test.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/json/reader.h"

namespace korvela::agent {

inline platform::json::Value parse(std::string_view text) {
  auto value = platform::json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : platform::json::Value();
}

}  // namespace korvela::agent

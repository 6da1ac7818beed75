#pragma once

// Parses a JSON text that a test writes out; a text that does not parse fails the
// test.

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "platform/json/reader.h"

namespace korvela::connectors::testing {

inline platform::json::Value parse(std::string_view text) {
  auto read = platform::json::parse(text);
  EXPECT_TRUE(read.ok()) << "fixture is no JSON: " << text;
  return read.ok() ? std::move(read).value() : platform::json::Value();
}

}  // namespace korvela::connectors::testing

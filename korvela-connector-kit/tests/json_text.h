#pragma once

// JSON values of the runtime's tests, written as text so that numbers keep the
// form a provider wrote (1.50, 4.0, 1e3).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace korvela::kit::testing {

// The value of a JSON text; a test that gives a faulty text fails.
inline platform::json::Value json_of(std::string_view text) {
  auto parsed = platform::json::parse(text);
  if (!parsed) {
    ADD_FAILURE() << "not JSON: " << text;
    return {};
  }
  return std::move(parsed).value();
}

inline std::string compact(const platform::json::Value& value) { return platform::json::write_compact(value); }

}  // namespace korvela::kit::testing

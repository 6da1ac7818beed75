#include "korvela-connector-kit/src/integration/request_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/json/reader.h"

namespace korvela::kit {
namespace {

TEST(IntegralNumber, TakesWholeNumbersOnly) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"4.0", 4},
      {"1e3", 1000},
      {"-0", 0},
      {"9223372036854775807", 9223372036854775807},
      {"-9223372036854775808", INT64_MIN},
      {"9007199254740992.0", 9007199254740992},
      {"9007199254740993", 9007199254740993},   // an integer as written
      {"9007199254740994.0", std::nullopt},  // past 2^53 as a double
      {"9223372036854775808", std::nullopt},
      {"4.5", std::nullopt},
      {"1e20", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e-400", 0},
      {"1e999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    auto value = platform::json::parse(c.text);
    ASSERT_TRUE(value.ok());
    ASSERT_TRUE(value->is_number());
    EXPECT_EQ(integral_number(*value->if_number()), c.expected);
  }
}

}  // namespace
}  // namespace korvela::kit

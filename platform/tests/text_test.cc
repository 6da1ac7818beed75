#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/decimal.h"
#include "platform/text/lower_case.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::platform::text {
namespace {

TEST(Utf8, FindsTheFirstInvalidByte) {
  struct Case {
    std::string_view text;
    std::optional<std::size_t> invalid_at;
  } cases[] = {
      {"", std::nullopt},
      {"plain", std::nullopt},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", std::nullopt},
      {"a\x80", 1},
      {"\xc0\xaf", 0},                  // overlong
      {"\xc1\xbf", 0},                  // overlong U+007F
      {"\xe0\x80\xaf", 0},              // three-byte overlong
      {"\xe0\x9f\xbf", 0},              // three-byte overlong U+07FF
      {"\xe0\xa0\x80", std::nullopt},   // U+0800, the first three-byte form
      {"\xf0\x80\x80\xaf", 0},          // four-byte overlong
      {"\xf0\x8f\xbf\xbf", 0},          // four-byte overlong U+FFFF
      {"\xf0\x90\x80\x80", std::nullopt},  // U+10000, the first four-byte form
      {"\xf4\x8f\xbf\xbf", std::nullopt},  // U+10FFFF
      {"a\xf5\x80\x80\x80", 1},         // lead bytes past F4
      {"\xf6\x80\x80\x80", 0},
      {"\xf7\xbf\xbf\xbf", 0},
      {"ab\xed\xa0\x80", 2},            // surrogate
      {"\xf4\x90\x80\x80", 0},          // above U+10FFFF
      {"\xe2\x82", 0},                  // truncated
      {"\xf8\x88\x80\x80\x80", 0},      // five-byte form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(first_invalid_utf8(c.text), c.invalid_at);
  }
  // Long ASCII runs are checked many bytes at a time: a fault or a valid
  // sequence is found wherever the run ends.
  for (std::size_t run = 0; run < 72; ++run) {
    SCOPED_TRACE(run);
    const std::string ascii(run, 'a');
    EXPECT_EQ(first_invalid_utf8(ascii + "\x80" + std::string(40, 'b')), run);
    EXPECT_EQ(first_invalid_utf8(ascii + "\xc3\xa9" + std::string(40, 'b')), std::nullopt);
    EXPECT_EQ(first_invalid_utf8(ascii + "\xc3\xa9" + std::string(run, 'b') + "\xff"), 2 * run + 2);
  }
}

TEST(Utf8, CountsCharactersNotBytes) {
  struct Case {
    std::string_view text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"plain", 5},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 3},  // two, three and four bytes
      {"a\xf0\x9f\x98\x80" "b", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(count_scalars(c.text), c.count);
  }
}

TEST(WhiteSpace, TrimsByTheUnicodeProperty) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  } cases[] = {
      {"  a b \t\r\n", "a b"},
      {"\xc2\xa0x\xe3\x80\x80", "x"},         // no-break space, ideographic space
      {"\xe2\x80\xa8x\xc2\x85", "x"},         // line separator, next line
      {"\xef\xbb\xbfx", "\xef\xbb\xbfx"},     // the byte order mark is not white space
      {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},     // nor is the zero width space
      {"\x0b\x0c", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(trim_white_space(c.text), c.trimmed);
  }
  EXPECT_TRUE(is_blank(" \xe2\x80\x83 "));
  EXPECT_FALSE(is_blank(" . "));
}

TEST(LowerCase, LowersFullUnicode) {
  struct Case {
    std::string_view text;
    std::string_view lowered;
  } cases[] = {
      {"Korvela.Rows.LIST", "korvela.rows.list"},
      {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"},  // ÉTÉ
      {"\xc4\xb0", "i\xcc\x87"},                   // İ lowers to two code points
      // Capital sigma is final (ς) only after a letter and before none; a full stop
      // is skipped in looking for the next letter, "_" is not.
      {"\xce\xa3\xce\x91", "\xcf\x83\xce\xb1"},                              // ΣΑ: σα
      {"\xce\x91\xce\xa3", "\xce\xb1\xcf\x82"},                              // ΑΣ: ας
      {"\xce\x91\xce\xa3_x", "\xce\xb1\xcf\x82_x"},                          // ΑΣ_x: ας_x
      {"\xce\x91\xce\xa3.x", "\xce\xb1\xcf\x83.x"},                          // ΑΣ.x: ασ.x
      {"\xce\x91\xce\xa3\xce\x91", "\xce\xb1\xcf\x83\xce\xb1"},              // ΑΣΑ: ασα
      {"\xce\xa3", "\xcf\x83"},                                              // Σ alone: σ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(to_lower(c.text), c.lowered);
  }
}

TEST(Decimal, BothShortestForms) {
  struct Case {
    double value;
    std::string_view plain;
    std::string_view json;
  } cases[] = {
      {0.0, "0", "0.0"},
      {40.0, "40", "40.0"},
      {12.5, "12.5", "12.5"},
      {100.0, "100", "100.0"},
      {1e-6, "0.000001", "1e-6"},
      {0.00001, "0.00001", "0.00001"},
      {1e16, "10000000000000000", "1e16"},
      {1e15, "1000000000000000", "1000000000000000.0"},
      {1.5e-7, "0.00000015", "1.5e-7"},
      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
      {-2.5, "-2.5", "-2.5"},
      {-40.0, "-40", "-40.0"},
      {123456789012345680000.0, "123456789012345680000", "1.2345678901234568e20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(shortest_plain_decimal(c.value), std::string(c.plain));
    EXPECT_EQ(shortest_json_decimal(c.value), std::string(c.json));
  }
  // Negative zero is the whole number 0 in a summary.
  EXPECT_EQ(shortest_plain_decimal(-0.0), "0");
  EXPECT_EQ(shortest_plain_decimal(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(shortest_json_decimal(std::nan("")), std::nullopt);
}

// A plainly written number of few digits gives the text its double would: the
// shortcut agrees with the double's shortest form, and declines what it cannot say.
TEST(Decimal, PlainTextsOfFewDigitsAreTheirOwnShortestForm) {
  struct Case {
    std::string_view text;
    bool taken;
  } cases[] = {
      {"12.50", true},  {"0.5", true},          {"-0.0100", true}, {"100.0", true},
      {"-0.0", true},   {"0.000", true},        {"7", true},       {"123456789012345", true},
      {"33.3", true},   {"0.000000000000001", true}, {"9.99999999999999", true},
      {"1234567890123456", false}, {"0.1000000000000000055511151231257827", false},
      {"1e2", false},   {"1.5E-3", false},      {"0.30000000000000004", false},
      {"1000000000000000000000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    ASSERT_EQ(append_shortest_plain_decimal_of_text(out, c.text), c.taken);
    if (!c.taken) {
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_EQ(out, shortest_plain_decimal(std::strtod(std::string(c.text).c_str(), nullptr)));
  }
}

TEST(Decimal, ReadsDecimalTextToTheNearestDouble) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::string huge_mantissa = "1" + std::string(400, '0') + "e-5";  // 1e395
  const std::string tiny_fraction = "0." + std::string(400, '0') + "1";   // 1e-401
  struct Case {
    std::string_view text;
    std::optional<double> value;
  } cases[] = {
      {"5", 5.0},
      {"+007", 7.0},
      {"-0", -0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"0.1", 0.1},
      {"1E+3", 1000.0},
      {"1e-310", 1e-310},  // subnormal, not an underflow
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {huge_mantissa, kInf},
      {tiny_fraction, 0.0},
      {"1e99999999999999999999999999", kInf},
      {"1e-99999999999999999999999999", 0.0},
      {"0e99999999999999999999999999", 0.0},
      {"", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"Infinity", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.substr(0, 40)));
    const std::optional<double> read = read_decimal_double(c.text);
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (!read) continue;
    EXPECT_EQ(*read, *c.value);
    EXPECT_EQ(std::signbit(*read), std::signbit(*c.value));
  }
}

TEST(Decimal, IntegersAndRounding) {
  EXPECT_EQ(decimal(std::uint64_t{18446744073709551615u}), "18446744073709551615");
  EXPECT_EQ(decimal(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808");
  struct Case {
    double value;
    double rounded;
  } cases[] = {{0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {45.6, 46}, {2.4999, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_half_away_from_zero(c.value), c.rounded);
  }
}

}  // namespace
}  // namespace korvela::platform::text

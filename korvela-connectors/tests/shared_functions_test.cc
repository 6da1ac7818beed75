// The text, number and JSON helpers that the provider modules share.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using testing::parse;

// The limit counts bytes, not characters. A character that would cross it is dropped whole: "a"
// and a four-byte emoji make five bytes, so a limit of 4 leaves just "a", and a limit inside the
// first character leaves an empty text.
TEST(SharedText, CutsBackToTheLastWholeCharacter) {
  struct Case {
    std::string_view text;
    std::size_t limit;
    std::string_view cut;
  };
  const Case cases[] = {
      {"abc", 5, "abc"},       {"abc", 3, "abc"},      {"abc", 2, "ab"},        {"abc", 0, ""},
      {"a\u00E9", 2, "a"},     {"a\u00E9", 3, "a\u00E9"},  // é is two bytes
      {"\u20ACx", 1, ""},      {"\u20ACx", 2, ""},     {"\u20ACx", 3, "\u20AC"},  // € is three
      {"a\U0001F600", 4, "a"}, {"a\U0001F600", 5, "a\U0001F600"},               // four bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.limit));
    EXPECT_EQ(cut_to_bytes(c.text, c.limit), c.cut);
  }
}

// The check has to go by code points, not bytes. U+2028 is encoded as E2 80 A8, and its byte 80
// would look like a C1 control to a bytewise test, while the real U+0080 is C2 80.
TEST(SharedText, FindsTheC0AndC1ControlsAndDelete) {
  struct Case {
    std::string_view text;
    bool control;
  };
  // The text with a NUL is given its length, because a view made from the bare literal would end
  // at the NUL and hold only "a".
  const Case cases[] = {
      {"plain text", false},
      {std::string_view("a\0b", 3), true},
      {"a\tb", true},
      {"line\n", true},
      {"\x1F", true},
      {" ~", false},  // U+0020 and U+007E are the first and last printable ASCII
      {"\x7F", true},
      {"\u0080", true},
      {"x\u009Fy", true},
      {"\u00A0\u00FF\u2028", false},  // past the C1 range; U+2028 is no control
  };
  for (const Case& c : cases) {
    // Printed in escaped form, so that control characters stay readable in a failure message.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(has_control_character(c.text), c.control);
  }
}

TEST(SharedText, LowersAsciiLettersOnly) {
  EXPECT_EQ(ascii_lower("TRUE False"), "true false");
  // Both outer letters have lower-case forms in Unicode and must still come back unchanged; only
  // the B between them is lowered.
  EXPECT_EQ(ascii_lower("\u00C0B\u0130"), "\u00C0b\u0130");
}

// The whole text must be digits after at most one plus sign. A value one past the maximum gives no
// value instead of wrapping to 0, and a minus sign is refused even before a zero.
TEST(SharedNumbers, ReadUnsignedText) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"+7", 7},
      {"007", 7},
      {"18446744073709551615", kMax},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"\u0661", std::nullopt},  // an Arabic-Indic digit is no decimal digit here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // Comparing optionals keeps a refused text apart from a text that reads as 0.
    EXPECT_EQ(read_u64_text(c.text), c.value);
  }
}

// The negative range reaches one further than the positive: 9223372036854775808 is refused, but
// the same digits after a minus sign are the minimum. Unlike the unsigned reader, this one takes
// "-0" as 0.
TEST(SharedNumbers, ReadSignedText) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"42", 42},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {" 5", std::nullopt},
      {"5x", std::nullopt},
      {"2.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(read_i64_text(c.text), c.value);
  }
}

// The result must come from the decimal digits, as a double cannot hold each 64-bit integer. In
// "2500e-2" the exponent removes two zeros and leaves 25; in "15e-1" it would cut off a 5, so
// there is no whole number.
TEST(SharedNumbers, ReadWholeNumbersExactlyFromAnyWrittenForm) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::string zero_fraction = "7." + std::string(400, '0');
  const std::string tiny_part = "7." + std::string(400, '0') + "1";
  // The point is followed by 30 zeros and then 25, 32 digits in all, so an exponent of 32 moves it
  // just past the 25.
  const std::string leading_zeros = "0." + std::string(30, '0') + "25e32";
  struct Case {
    std::string text;
    std::optional<std::uint64_t> value;
  };
  // Exponents too large for 64 bits are covered both ways: with zero digits the value is still 0,
  // with a nonzero digit it is out of range. Any minus sign is refused, "-0" included.
  const Case cases[] = {
      {"0", 0},
      {"3", 3},
      {"3.0", 3},
      {"1e1", 10},
      {"1E+1", 10},
      {"1.5e1", 15},
      {"10e-1", 1},
      {"2500e-2", 25},
      {"0.5e1", 5},
      {leading_zeros, 25},
      {"0e5", 0},
      {"0.000e-99999999999999999999", 0},
      {"1e19", 10000000000000000000u},
      {"1.8446744073709551615e19", kMax},
      {"18446744073709551615", kMax},
      {"18446744073709551615.000", kMax},
      {zero_fraction, 7},
      {"18446744073709551616", std::nullopt},
      {"1.8446744073709551616e19", std::nullopt},
      {"1e20", std::nullopt},
      {"1e99999999999999999999", std::nullopt},
      {"1.5", std::nullopt},
      {"15e-1", std::nullopt},
      {"1e-1", std::nullopt},
      {tiny_part, std::nullopt},  // a fraction far below what a double tells apart from 7
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"-0.0", std::nullopt},
      {"+1", std::nullopt},
      // Texts that are no JSON number.
      {"", std::nullopt},
      {"01", std::nullopt},
      {"1.", std::nullopt},
      {".5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {" 1", std::nullopt},
      {"1x", std::nullopt},
  };
  for (const Case& c : cases) {
    // Cut short because two of the texts run to more than 400 characters.
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(read_whole_number_text(c.text), c.value);
  }
}

// Numbers and strings follow different rules. A JSON number may have a fraction or exponent if its
// value is whole, so 1e3 gives 1000; a string must be a plain signed integer once surrounding
// whitespace is removed, so "1e3" in quotes gives nothing.
TEST(SharedNumbers, ReadNumericInputs) {
  struct Case {
    std::string_view json;
    std::optional<std::int64_t> value;
  };
  // The 2^53 bound applies to numbers written with a fraction: 9007199254740994.0 is refused,
  // though the larger 9223372036854775807, written as a plain integer, is read in full.
  const Case cases[] = {
      {"42", 42},
      {"-3", -3},
      {"20.0", 20},
      {"1e3", 1000},
      {"-2E1", -20},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9007199254740992.0", 9007199254740992},  // 2^53, the largest whole double taken
      {"9007199254740994.0", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"1.5", std::nullopt},
      {"1e400", std::nullopt},
      {R"("  -12 ")", -12},
      {R"("+7")", 7},
      {R"("\u00a07\u3000")", 7},
      {R"("1.0")", std::nullopt},
      {R"("1e3")", std::nullopt},
      {R"("")", std::nullopt},
      {R"("  ")", std::nullopt},
      {R"("-")", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
      {R"({"n":1})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.json));
    EXPECT_EQ(read_numeric_input(parse(c.json)), c.value);
  }
}

TEST(SharedJson, CopiesKeepMemberOrderAndNumberTexts) {
  const Value original = parse(R"({"z":1,"a":[1.50,1E+3,-0,"x"],"m":{"k":null,"b":true}})");
  Value copy = copy_json_value(original);
  // The writer prints -0 as 0, so this text cannot show whether the copy kept the sign; written()
  // is checked for that below.
  EXPECT_EQ(platform::json::write_compact(copy), R"({"z":1,"a":[1.50,1E+3,0,"x"],"m":{"k":null,"b":true}})");
  const platform::json::Array& items = *copy.get("a")->if_array();
  EXPECT_EQ(items[0].if_number()->written(), "1.50");
  EXPECT_EQ(items[2].if_number()->written(), "-0");
  // The copy owns its parts.
  *copy.get("a")->if_array()->at(3).if_string() = "changed";
  // Fails if the copy shared the string with the original, since the copy's fourth item has just
  // been overwritten.
  EXPECT_EQ(*original.get("a")->if_array()->at(3).if_string(), "x");
}

TEST(SharedJson, MakesAStringOfItsOwn) {
  std::string text = "say \"hi\"\n";
  const Value value = make_json_string(text);
  // Changes the source before the value is written out, so a value that merely referred to `text`
  // would no longer give the expected output.
  text.assign("gone");
  EXPECT_EQ(platform::json::write_compact(value), R"("say \"hi\"\n")");
}

}  // namespace
}  // namespace korvela::connectors

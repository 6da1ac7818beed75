#include "korvela-connectors/src/shared/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors {

namespace {

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> read_digits(std::string_view text) {
  if (!is_digits(text)) return std::nullopt;
  std::uint64_t value = 0;
  // Digits alone can still overflow: 18446744073709551616 is 2^64, so from_chars reports an error
  // and the result is none.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A JSON number without a sign, taken apart as written.
struct WrittenNumber {
  std::string_view whole;     // the digits before the point
  std::string_view fraction;  // the digits after it, none without a point
  std::int64_t exponent = 0;  // held within kExponentBound, far past any text's length
};

constexpr std::int64_t kExponentBound = std::int64_t{1} << 60;

std::size_t digits_from(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at;
}

// The exponent's digits, stopped at the bound: a larger one scales every
// significant digit past 64 bits (or below the point) all the same.
std::int64_t bounded_exponent(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) {
    value = value > kExponentBound / 10 ? kExponentBound : std::min(kExponentBound, value * 10 + (c - '0'));
  }
  return value;
}

// An exponent at `at`, if one stands there: "e" or "E", an optional sign, digits.
// False when it lacks its digits; `at` ends up after it.
bool read_exponent(std::string_view text, std::size_t& at, std::int64_t& exponent) {
  if (at == text.size() || (text[at] != 'e' && text[at] != 'E')) return true;
  ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  const std::size_t end = digits_from(text, at);
  if (end == at) return false;
  exponent = bounded_exponent(text.substr(at, end - at));
  if (negative) exponent = -exponent;
  at = end;
  return true;
}

// The JSON number grammar without its sign: one leading zero at most, a point with
// digits after it, an exponent with digits.
std::optional<WrittenNumber> split_unsigned_number(std::string_view text) {
  WrittenNumber number;
  std::size_t at = digits_from(text, 0);
  if (at == 0 || (text[0] == '0' && at > 1)) return std::nullopt;
  number.whole = text.substr(0, at);
  if (at < text.size() && text[at] == '.') {
    const std::size_t end = digits_from(text, at + 1);
    if (end == at + 1) return std::nullopt;
    number.fraction = text.substr(at + 1, end - at - 1);
    at = end;
  }
  if (!read_exponent(text, at, number.exponent) || at != text.size()) return std::nullopt;
  return number;
}

// The significant digits times ten to the scale, when that is below 2^64.
std::optional<std::uint64_t> scaled(std::string_view digits, std::int64_t scale) {
  constexpr std::size_t kMostDigits = 20;  // 18446744073709551615 has 20
  if (scale < 0 || static_cast<std::int64_t>(digits.size()) + scale > static_cast<std::int64_t>(kMostDigits)) {
    return std::nullopt;
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  std::optional<std::uint64_t> value = read_digits(digits);
  for (std::int64_t i = 0; value && i < scale; ++i) {
    if (*value > kLargest / 10) return std::nullopt;
    *value *= 10;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> read_whole_number_text(std::string_view text) {
  const std::optional<WrittenNumber> number = split_unsigned_number(text);
  if (!number) return std::nullopt;
  const std::string all = std::string(number->whole) + std::string(number->fraction);
  std::string_view digits = all;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;  // zero, whatever its exponent
  const std::size_t last = digits.find_last_not_of('0');
  const auto trailing_zeros = static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  return scaled(digits, number->exponent - static_cast<std::int64_t>(number->fraction.size()) + trailing_zeros);
}

std::optional<std::uint64_t> read_u64_text(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return read_digits(text);
}

std::optional<std::int64_t> read_i64_text(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::optional<std::uint64_t> magnitude = read_digits(text);
  if (!magnitude) return std::nullopt;
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (*magnitude > kLargest) return std::nullopt;
    return static_cast<std::int64_t>(*magnitude);
  }
  // The negative side reaches one further: "-9223372036854775808" passes as the smallest value,
  // while the same digits without "-" fail above.
  if (*magnitude > kLargest + 1) return std::nullopt;
  // 0 - magnitude in unsigned arithmetic is the two's complement of the result.
  return static_cast<std::int64_t>(0 - *magnitude);
}

std::optional<std::int64_t> read_numeric_input(const platform::json::Value& value) {
  if (const platform::json::Number* number = value.if_number()) return kit::integral_number(*number);
  if (const std::string* text = value.if_string()) return read_i64_text(trim_white_space(*text));
  return std::nullopt;
}

}  // namespace korvela::connectors

/*
 * Turns decimal text and JSON values into 64-bit integers, giving an empty optional for whatever
 * does not have the form. Both text readers take off at most one sign and leave the rest to one
 * digit parser, so a second sign or a space fails there. The JSON reader hands numbers to the kit
 * and trimmed strings to the signed reader.
 */
#include "korvela-connectors/src/shared/numbers.h"

#include <algorithm>
#include <charconv>
#include <limits>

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

}  // namespace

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

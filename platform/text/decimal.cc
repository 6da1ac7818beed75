#include "platform/text/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace korvela::platform::text {

void append_decimal(std::string& out, std::uint64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
}

void append_decimal(std::string& out, std::int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
}

std::string decimal(std::uint64_t value) {
  std::string out;
  append_decimal(out, value);
  return out;
}

std::string decimal(std::int64_t value) {
  std::string out;
  append_decimal(out, value);
  return out;
}

namespace {

// The shortest digits that read back to the value, and where the decimal point
// falls among them: value = 0.digits x 10^point.
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

std::optional<ShortestDigits> shortest_digits(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return std::nullopt;
  std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
  ShortestDigits d;
  if (sci.front() == '-') {
    d.negative = true;
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  for (char c : sci.substr(0, e))
    if (c != '.') d.digits += c;
  int exponent = 0;
  std::string_view exp_text = sci.substr(e + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  d.point = exponent + 1;
  return d;
}

}  // namespace

std::optional<std::string> shortest_plain_decimal(double value) {
  auto d = shortest_digits(value);
  if (!d) return std::nullopt;
  if (value == 0) return std::string("0");
  const int n = static_cast<int>(d->digits.size());
  const int p = d->point;
  std::string out = d->negative ? "-" : "";
  if (p >= n) {
    out += d->digits;
    out.append(static_cast<std::size_t>(p - n), '0');
  } else if (p > 0) {
    out += d->digits.substr(0, static_cast<std::size_t>(p));
    out += '.';
    out += d->digits.substr(static_cast<std::size_t>(p));
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += d->digits;
  }
  return out;
}

std::optional<std::string> shortest_json_decimal(double value) {
  auto d = shortest_digits(value);
  if (!d) return std::nullopt;
  const std::string& digits = d->digits;
  const int n = static_cast<int>(digits.size());
  const int p = d->point;
  const int k = p - n;  // value = digits x 10^k
  std::string out = d->negative ? "-" : "";
  if (k >= 0 && p <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (p > 0 && p <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(p));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(p));
  } else if (p > -5 && p <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += digits;
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(p - 1);
  }
  return out;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// Far beyond any exponent that a double can reach, and far from overflowing.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;

}  // namespace

std::optional<double> read_decimal_double(std::string_view text) {
  std::size_t at = 0;
  const bool signed_text = !text.empty() && (text[0] == '+' || text[0] == '-');
  const bool negative = signed_text && text[0] == '-';
  if (signed_text) ++at;
  const std::size_t integer_begin = at;
  const std::size_t integer_end = at = skip_digits(text, at);
  std::size_t fraction_begin = at;
  std::size_t fraction_end = at;
  if (at < text.size() && text[at] == '.') {
    fraction_begin = at + 1;
    fraction_end = at = skip_digits(text, fraction_begin);
  }
  if (integer_end == integer_begin && fraction_end == fraction_begin) return std::nullopt;
  std::int64_t exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool exponent_negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digits = at;
    for (; at < text.size() && is_digit(text[at]); ++at) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[at] - '0');
    }
    if (at == digits) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (at != text.size()) return std::nullopt;

  // std::from_chars takes a "-" but no "+".
  const std::string_view number = text.substr(negative ? 0 : integer_begin);
  double value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (ec != std::errc::result_out_of_range) return value;
  // Out of range: the decimal order of the first significant digit tells an
  // overflow (positive) from an underflow.
  const std::string_view integer = text.substr(integer_begin, integer_end - integer_begin);
  const std::string_view fraction = text.substr(fraction_begin, fraction_end - fraction_begin);
  const std::size_t first = integer.find_first_not_of('0');
  const std::int64_t order = first != std::string_view::npos
                                 ? static_cast<std::int64_t>(integer.size() - first) + exponent
                                 : exponent - static_cast<std::int64_t>(fraction.find_first_not_of('0'));
  const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

double round_half_away_from_zero(double value) { return std::round(value); }

}  // namespace korvela::platform::text

/*
 * Converts numbers to decimal text and back, independent of the locale. For doubles,
 * shortest_digits splits the output of std::to_chars into sign, digits and point position, and the
 * plain and JSON writers differ in how they lay these out. A number that is already text can skip
 * the double altogether when it is short enough. The append functions that return false do so
 * before they touch the output, so a caller can try another way with the same string.
 */
#include "platform/text/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace korvela::platform::text {

void append_decimal(std::string& out, std::uint64_t value) {
  // A 64-bit value takes at most 20 characters, sign included, so to_chars cannot run out of room.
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
  // May be negative or lie past the last digit: 0.001 has digits "1" and point -2, 100 has digits
  // "1" and point 3.
  int point = 0;
};

// Works from the scientific form: 12.5 is printed as 1.25e+01, which gives digits "125" and point
// 1 + 1 = 2. Zero gives digits "0" and point 1.
std::optional<ShortestDigits> shortest_digits(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // The longest result has a sign, 17 digits, a point and an exponent such as e-308: 24
  // characters.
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
  // from_chars would stop at the plus sign and leave the exponent at 0.
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  d.point = exponent + 1;
  return d;
}

}  // namespace

bool append_shortest_plain_decimal(std::string& out, double value) {
  if (!std::isfinite(value)) return false;
  // Negative zero equals zero here, so it loses its sign.
  if (value == 0) {
    out += '0';
    return true;
  }
  // A whole value of at most 15 digits is its integer, as the shortest digits would
  // give it; every other value goes through them.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    // The bound of 1e15 also keeps the cast well inside the range of int64_t.
    append_decimal(out, static_cast<std::int64_t>(value));
    return true;
  }
  auto d = shortest_digits(value);
  if (!d) return false;
  const std::string_view digits = d->digits;
  const int n = static_cast<int>(digits.size());
  const int p = d->point;
  if (d->negative) out += '-';
  // Three layouts: 1e20 has n = 1 and p = 21, so 20 zeros follow the digit; 12.5 has n = 3 and p =
  // 2, so the point falls inside; 0.000001 has p = -5, so five zeros follow "0.".
  if (p >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(p - n), '0');
  } else if (p > 0) {
    out += digits.substr(0, static_cast<std::size_t>(p));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(p));
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += digits;
  }
  return true;
}

// The text must already be a valid JSON number, as only its length, exponent and digit count are
// checked here. 12.50 becomes 12.5, and 0.00120 becomes 0.0012 with two significant digits.
bool append_shortest_plain_decimal_of_text(std::string& out, std::string_view json_number) {
  // Short texts only, so that the value stays far inside the normal range.
  constexpr std::size_t kLongestText = 24;
  constexpr std::size_t kMostDigits = 15;
  if (json_number.empty() || json_number.size() > kLongestText) return false;
  if (json_number.find_first_of("eE") != std::string_view::npos) return false;
  const bool negative = json_number.front() == '-';
  std::string_view digits = json_number.substr(negative ? 1 : 0);
  const std::size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Trailing zeros of the whole part are counted too, so 1000000000000000 has 16 digits and is
  // refused, which merely sends the caller to the double.
  std::size_t significant = whole.size() + fraction.size();
  if (whole == "0") {
    const std::size_t leading = fraction.find_first_not_of('0');
    significant = leading == std::string_view::npos ? 0 : fraction.size() - leading;
  }
  // Decided before the sign is written, so that -0.0 gives "0" just as the double would.
  if (significant == 0) {
    out += '0';
    return true;
  }
  if (significant > kMostDigits) return false;
  if (negative) out += '-';
  out += whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return true;
}

std::optional<std::string> shortest_plain_decimal(double value) {
  std::string out;
  if (!append_shortest_plain_decimal(out, value)) return std::nullopt;
  return out;
}

// Unlike the plain form, this keeps the sign of negative zero: digits "0" with point 1 give -0.0.
std::optional<std::string> shortest_json_decimal(double value) {
  auto d = shortest_digits(value);
  if (!d) return std::nullopt;
  const std::string& digits = d->digits;
  const int n = static_cast<int>(digits.size());
  const int p = d->point;
  const int k = p - n;  // value = digits x 10^k
  std::string out = d->negative ? "-" : "";
  // 1e15 has p = 16 and is written out in full; 1e16 has p = 17 and takes an exponent. At the
  // small end 0.00001 has p = -4 and stays plain, while 1e-6 has p = -5.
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
    // One digit stands before the point, hence p - 1: 1.5e-7 has p = -6.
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

// The syntax is checked by hand first, because from_chars alone would accept "inf" and "nan" and
// would stop without an error at trailing text.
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
  // Refuses "." and "+" but lets "5." and ".5" through.
  if (integer_end == integer_begin && fraction_end == fraction_begin) return std::nullopt;
  std::int64_t exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool exponent_negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digits = at;
    for (; at < text.size() && is_digit(text[at]); ++at) {
      // Past the cap, digits are still consumed but no longer added, so the exponent stays below
      // 10 x 2^40 and the sums further down cannot overflow.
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
  // 1e400 has order 1 + 400 = 401 and overflows; 0.001e-400 has order -400 - 2 = -402 and becomes
  // zero. A number of zeros alone is never out of range, so one of the two searches finds a digit.
  const std::int64_t order = first != std::string_view::npos
                                 ? static_cast<std::int64_t>(integer.size() - first) + exponent
                                 : exponent - static_cast<std::int64_t>(fraction.find_first_not_of('0'));
  const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

// std::round ignores the current floating-point rounding mode, which std::rint would follow.
double round_half_away_from_zero(double value) { return std::round(value); }

}  // namespace korvela::platform::text

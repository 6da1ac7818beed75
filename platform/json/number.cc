#include "platform/json/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/decimal.h"

namespace korvela::platform::json {

namespace {

// The JSON number grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool is_json_number(std::string_view t) {
  std::size_t i = 0;
  auto digit = [&](std::size_t at) { return at < t.size() && t[at] >= '0' && t[at] <= '9'; };
  if (i < t.size() && t[i] == '-') ++i;
  if (!digit(i)) return false;
  if (t[i] == '0') {
    ++i;
  } else {
    while (digit(i)) ++i;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == t.size();
}

// Whether a number in the JSON grammar is 1 or more in magnitude, from the place of
// its first non-zero digit and its exponent: a value beyond a double's range then
// overflows, any other underflows.
bool magnitude_at_least_one(std::string_view t) {
  if (t[0] == '-') t.remove_prefix(1);
  const std::size_t e = t.find_first_of("eE");
  const std::string_view mantissa = t.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  // The place of the first non-zero digit, 0 for the units. The whole part is "0"
  // or starts with a non-zero digit.
  std::int64_t place;
  if (whole != "0") {
    place = static_cast<std::int64_t>(whole.size()) - 1;
  } else {
    const std::string_view fraction = point == std::string_view::npos ? "" : mantissa.substr(point + 1);
    const std::size_t first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return false;
    place = -static_cast<std::int64_t>(first) - 1;
  }
  if (e == std::string_view::npos) return place >= 0;
  std::string_view exponent = t.substr(e + 1);
  const bool negative = exponent[0] == '-';
  if (exponent[0] == '-' || exponent[0] == '+') exponent.remove_prefix(1);
  // Saturated far beyond any place a text can reach.
  constexpr std::int64_t kBound = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  for (char digit : exponent) magnitude = std::min(kBound, magnitude * 10 + (digit - '0'));
  return place + (negative ? -magnitude : magnitude) >= 0;
}

}  // namespace

Number::Number(const Number& other)
    : bits_(other.bits_), text_size_(other.text_size_), form_(other.form_), negative_zero_(other.negative_zero_) {
  if (other.text_) {
    text_ = std::make_unique_for_overwrite<char[]>(text_size_);
    std::memcpy(text_.get(), other.text_.get(), text_size_);
  }
}

Number& Number::operator=(const Number& other) {
  if (this != &other) *this = Number(other);
  return *this;
}

Number Number::of_text(std::string_view text) {
  Number n;
  n.form_ = Form::text;
  n.text_size_ = static_cast<std::uint32_t>(text.size());
  n.text_ = std::make_unique_for_overwrite<char[]>(text.size());
  std::memcpy(n.text_.get(), text.data(), text.size());
  return n;
}

Number Number::of_unsigned(std::uint64_t value) {
  Number n;
  n.form_ = Form::unsigned_integer;
  n.bits_ = value;
  return n;
}

Number Number::of_signed(std::int64_t value) {
  if (value >= 0) return of_unsigned(static_cast<std::uint64_t>(value));
  Number n;
  n.form_ = Form::negative_integer;
  n.bits_ = static_cast<std::uint64_t>(value);
  return n;
}

std::optional<Number> Number::of_double(double value) {
  std::optional<std::string> text = text::shortest_json_decimal(value);
  if (!text) return std::nullopt;
  return of_text(*text);
}

std::optional<Number> Number::from_text(std::string_view text) {
  if (!is_json_number(text)) return std::nullopt;
  return from_checked_text(text, text.find_first_of(".eE") == std::string_view::npos);
}

Number Number::from_checked_text(std::string_view text, bool plain) {
  if (plain) {
    if (text[0] != '-') {
      std::uint64_t u;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), u);
      if (ec == std::errc() && end == text.data() + text.size()) return of_unsigned(u);
    } else if (text == "-0") {
      Number n = of_unsigned(0);
      n.negative_zero_ = true;
      return n;
    } else {
      std::int64_t s;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
      if (ec == std::errc() && end == text.data() + text.size()) return of_signed(s);
    }
  }
  return of_text(text);
}

std::string Number::written() const {
  if (negative_zero_) return "-0";
  return compact();
}

std::string Number::compact() const {
  std::string out;
  append_compact(out);
  return out;
}

void Number::append_compact(std::string& out) const {
  switch (form_) {
    case Form::unsigned_integer:
      text::append_decimal(out, bits_);
      return;
    case Form::negative_integer:
      text::append_decimal(out, static_cast<std::int64_t>(bits_));
      return;
    case Form::text:
      out += text();
      return;
  }
}

std::optional<std::uint64_t> Number::as_u64() const {
  if (form_ == Form::unsigned_integer) return bits_;
  return std::nullopt;
}

std::optional<std::int64_t> Number::as_i64() const {
  if (form_ == Form::negative_integer) return static_cast<std::int64_t>(bits_);
  if (form_ == Form::unsigned_integer && bits_ <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<std::int64_t>(bits_);
  return std::nullopt;
}

double Number::as_double() const {
  switch (form_) {
    case Form::unsigned_integer:
      return negative_zero_ ? -0.0 : static_cast<double>(bits_);
    case Form::negative_integer:
      return static_cast<double>(static_cast<std::int64_t>(bits_));
    case Form::text:
      break;
  }
  std::string_view t = text();
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: overflow goes to infinity, underflow to zero,
    // each with the number's sign.
    const double magnitude = magnitude_at_least_one(t) ? std::numeric_limits<double>::infinity() : 0.0;
    return t[0] == '-' ? -magnitude : magnitude;
  }
  (void)end;
  return d;
}

bool operator==(const Number& a, const Number& b) {
  return a.form_ == b.form_ && a.bits_ == b.bits_ && a.text() == b.text();
}

}  // namespace korvela::platform::json

/*
 * Stores a JSON number either as a 64-bit integer or as its exact text, and converts it back on
 * request. Text enters through from_text, which checks the grammar, or straight through
 * from_checked_text when the reader has done so; both try the integer forms first and fall back to
 * of_text. text_size_ alone decides whether the union holds characters or an owned heap pointer,
 * so copying, moving and releasing all have to keep the two in step.
 */
#include "platform/json/number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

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
  // Anything left over, as in "1x" or "01", makes the whole text fail.
  return i == t.size();
}

}  // namespace

Number::Number(const Number& other)
    : bits_(other.bits_), text_size_(other.text_size_), form_(other.form_), negative_zero_(other.negative_zero_) {
  if (text_size_ <= kInlineText) {
    text_ = other.text_;
  } else {
    // A longer text is owned by its number, so a copy needs its own block; sharing the pointer
    // would free it twice.
    text_.heap = std::allocator<char>().allocate(text_size_);
    std::memcpy(text_.heap, other.text_.heap, text_size_);
  }
}

Number::Number(Number&& other) noexcept
    : bits_(other.bits_),
      text_(other.text_),
      text_size_(other.text_size_),
      form_(other.form_),
      negative_zero_(other.negative_zero_) {
  // The heap pointer, if there was one, now belongs to this number. Size 0 counts as inline, so
  // the other's destructor frees nothing.
  other.text_size_ = 0;
}

Number& Number::operator=(const Number& other) {
  // The copy is made before anything is released, so a failed allocation leaves this number as it
  // was.
  if (this != &other) *this = Number(other);
  return *this;
}

Number& Number::operator=(Number&& other) noexcept {
  if (this != &other) {
    // Has to come before text_ and text_size_ are overwritten, as they are what finds the old
    // block and its size.
    release();
    bits_ = other.bits_;
    text_ = other.text_;
    text_size_ = other.text_size_;
    form_ = other.form_;
    negative_zero_ = other.negative_zero_;
    other.text_size_ = 0;
  }
  return *this;
}

Number::~Number() { release(); }

void Number::release() {
  if (text_size_ > kInlineText) std::allocator<char>().deallocate(text_.heap, text_size_);
  text_size_ = 0;
}

std::string_view Number::text() const {
  return {text_size_ <= kInlineText ? text_.inline_text : text_.heap, text_size_};
}

Number Number::of_text(std::string_view text) {
  Number n;
  n.form_ = Form::text;
  n.text_size_ = static_cast<std::uint32_t>(text.size());
  char* to = n.text_.inline_text;
  // Sets the union's heap pointer and the copy target together; a text of exactly 16 bytes still
  // stays inline.
  if (text.size() > kInlineText) to = n.text_.heap = std::allocator<char>().allocate(text.size());
  std::memcpy(to, text.data(), text.size());
  return n;
}

Number Number::of_unsigned(std::uint64_t value) {
  Number n;
  n.form_ = Form::unsigned_integer;
  n.bits_ = value;
  return n;
}

Number Number::of_signed(std::int64_t value) {
  // Zero and above share the unsigned form, so that one integer has one form and equality can
  // compare forms.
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
    // A result is accepted only if from_chars succeeds and uses the whole text.
    // 18446744073709551615 fits and becomes an integer; 18446744073709551616 is out of range and
    // falls through to of_text.
    if (text[0] != '-') {
      std::uint64_t u;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), u);
      if (ec == std::errc() && end == text.data() + text.size()) return of_unsigned(u);
    } else if (text == "-0") {
      // An integer has no negative zero, so the sign is kept in a flag that written() and
      // as_double() consult. compact() ignores it and gives "0".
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
  // 9223372036854775807 is the largest value returned here; one more is available only through
  // as_u64.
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
  // The reader has checked the text against the JSON grammar, which the decimal
  // reader takes whole: overflow gives an infinity, underflow a zero.
  return text::read_decimal_double(text()).value_or(0.0);
}

bool operator==(const Number& a, const Number& b) {
  // Integers have an empty text and text numbers have zero bits, so one comparison serves all
  // forms. "1.0" and "1.00" differ, as do "1.0" and "1", while "-0" equals "0" because the flag is
  // not compared.
  return a.form_ == b.form_ && a.bits_ == b.bits_ && a.text() == b.text();
}

}  // namespace korvela::platform::json

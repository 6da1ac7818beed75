#pragma once

// A JSON number as the text wrote it. A plain integer that fits 64 bits (unsigned,
// or signed when negative) is held as that integer and written back in plain
// decimal; every other number keeps its exact text. The text as written stays
// available, so a reader can refuse "-0" or "2.0" where only digits may stand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvela::platform::json {

class Number {
 public:
  enum class Form : std::uint8_t { unsigned_integer, negative_integer, text };

  Number() = default;
  Number(const Number& other);
  Number(Number&& other) noexcept;
  Number& operator=(const Number& other);
  Number& operator=(Number&& other) noexcept;
  ~Number();
  static Number of_unsigned(std::uint64_t value);
  static Number of_signed(std::int64_t value);
  // A number made from a double, in the shortest form that reads back (1e-6, 12.5,
  // 100.0); absent for a value that is not finite.
  static std::optional<Number> of_double(double value);
  // Checks the text against the JSON number grammar; absent when it is not one.
  static std::optional<Number> from_text(std::string_view text);

  Form form() const { return form_; }
  bool is_integer() const { return form_ != Form::text; }

  // The text as written: for a number that was read, the characters of the source
  // ("-0", "1.50", "1E+3"); for one that was made here, its compact text.
  std::string written() const;
  // The text the writer emits: plain decimal for an integer, else the written text.
  std::string compact() const;
  void append_compact(std::string& out) const;

  std::optional<std::uint64_t> as_u64() const;
  std::optional<std::int64_t> as_i64() const;
  // The nearest double, as strtod gives it: infinite for a number too large for a
  // double, zero for one too small, either with the number's sign.
  double as_double() const;

  friend bool operator==(const Number& a, const Number& b);

 private:
  friend class Reader;
  // For text the reader has already checked against the grammar.
  static Number from_checked_text(std::string_view text, bool plain);
  static Number of_text(std::string_view text);
  std::string_view text() const;
  void release();

  std::uint64_t bits_ = 0;  // the integer; for negative_integer, as two's complement
  // The text of a Form::text number: inline up to kInlineText bytes, so that short
  // numbers need no allocation, else on the heap.
  static constexpr std::uint32_t kInlineText = 16;
  union Text {
    char inline_text[kInlineText];
    char* heap;
  };
  Text text_{};
  std::uint32_t text_size_ = 0;
  Form form_ = Form::unsigned_integer;
  bool negative_zero_ = false;  // the integer zero, written "-0"
};

}  // namespace korvela::platform::json

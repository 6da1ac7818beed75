#pragma once

// Fixed texts with {} placeholders, filled in order by plain display.

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::agent {

// Appends the pattern with each {} replaced by the next argument; the pattern has
// exactly as many {} as there are arguments.
void fill(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args);

inline std::string filled(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  fill(out, pattern, args);
  return out;
}

// The same, one placeholder at a time and straight into `out`, so that numbers
// and JSON texts need no text of their own:
//   Filler(out, "{}: {} ({}%)").text(name).integer(count).decimal(percent);
// Each call fills the next {} and appends the pattern up to the one after; the
// pattern must get exactly one call per {}.
class Filler {
 public:
  Filler(std::string& out, std::string_view pattern) : out_(out), rest_(pattern) { advance(); }
  ~Filler() { assert(rest_.empty()); }
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;

  Filler& text(std::string_view text) {
    take_hole();
    out_ += text;
    advance();
    return *this;
  }
  Filler& integer(std::int64_t value);
  Filler& unsigned_integer(std::uint64_t value);
  // The shortest form that reads back, without exponent; 0 for a value that is not finite.
  Filler& decimal(double value);
  // The compact JSON text of the value.
  Filler& json(const platform::json::Value& value);
  // Whatever `append` appends to the text it is given.
  template <class Append>
  Filler& with(Append append) {
    take_hole();
    append(out_);
    advance();
    return *this;
  }

 private:
  // Drops the {} that the rest of the pattern starts with.
  void take_hole() {
    assert(rest_.size() >= 2 && rest_[0] == '{' && rest_[1] == '}');
    rest_.remove_prefix(2);
  }
  // Appends the pattern up to the next {}, or to its end. Patterns are short, so
  // a plain scan beats a search call.
  void advance() {
    std::size_t hole = 0;
    while (hole + 1 < rest_.size() && !(rest_[hole] == '{' && rest_[hole + 1] == '}')) ++hole;
    if (hole + 1 >= rest_.size()) {
      out_ += rest_;
      rest_ = {};
      return;
    }
    out_.append(rest_.data(), hole);
    // What remains starts at the hole, which the next call fills.
    rest_.remove_prefix(hole);
  }

  std::string& out_;
  std::string_view rest_;
};

}  // namespace korvela::agent

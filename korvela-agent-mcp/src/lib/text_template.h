#pragma once

// Fixed texts with {} placeholders, filled in order by plain display.

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvela::agent {

// Appends the pattern with each {} replaced by the next argument; the pattern has
// exactly as many {} as there are arguments.
void fill(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args);

inline std::string filled(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  fill(out, pattern, args);
  return out;
}

}  // namespace korvela::agent

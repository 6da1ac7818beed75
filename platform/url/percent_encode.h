#pragma once

// Percent-encoding of a text by an encode set.

#include <string>
#include <string_view>

namespace korvela::platform::url {

// The text with every byte that `in_set` names written as "%" and two upper-case
// hexadecimal digits; every other byte is kept. Works on bytes, so each byte of a
// multi-byte character is judged and written on its own.
template <class InSet>
std::string percent_encode(std::string_view text, InSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!in_set(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

}  // namespace korvela::platform::url

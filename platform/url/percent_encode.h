#pragma once

// Percent-encoding of a text by an encode set.

#include <string>
#include <string_view>

namespace korvela::platform::url {

// Appends the text with every byte that `in_set` names written as "%" and two
// upper-case hexadecimal digits; every other byte is kept. Works on bytes, so each
// byte of a multi-byte character is judged and written on its own. `Out` is any
// text with append(std::string_view): a std::string, or a SecretString for a text
// that is a secret.
template <class Out, class InSet>
void append_percent_encoded(Out& out, std::string_view text, InSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    if (!in_set(c)) {
      out.append(std::string_view(&c, 1));
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    const char escape[3] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(std::string_view(escape, 3));
  }
}

// The same as a new text.
template <class InSet>
std::string percent_encode(std::string_view text, InSet in_set) {
  std::string out;
  out.reserve(text.size());
  append_percent_encoded(out, text, in_set);
  return out;
}

}  // namespace korvela::platform::url

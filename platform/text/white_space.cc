/*
 * Trims whole decoded characters from either end, so multi-byte spaces such as U+3000 go too. The
 * results are views into the caller's text and must not outlive it.
 */
#include "platform/text/white_space.h"

#include <unicode/uchar.h>

#include "platform/text/utf8.h"

namespace korvela::platform::text {

bool is_white_space(char32_t code_point) { return u_isUWhiteSpace(static_cast<UChar32>(code_point)); }

std::string_view trim_white_space_start(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at;
    // Decoding moves only the copy, so the first character to keep stays in the result.
    if (!is_white_space(decode_utf8(text, next))) break;
    at = next;
  }
  return text.substr(at);
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t before = end;
    if (!is_white_space(decode_utf8_before(text, before))) break;
    end = before;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) { return trim_white_space_end(trim_white_space_start(text)); }

}  // namespace korvela::platform::text

/*
 * Converts between UTF-8 and UTF-16, splitting code points above U+FFFF into surrogate pairs and
 * joining them again. Towards UTF-16, the whole input is validated before the unchecked decoder
 * runs. Towards UTF-8, a high half still in pending_high after the last call has not been written
 * to the output.
 */
#include "platform/text/utf16.h"

#include "platform/text/utf8.h"

namespace korvela::platform::text {
namespace {

constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void append_lone_surrogate(std::string& out, char16_t unit) {
  out += static_cast<char>(0xE0 | (unit >> 12));
  out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (unit & 0x3F));
}

std::optional<std::u16string> utf8_to_utf16(std::string_view utf8) {
  if (first_invalid_utf8(utf8)) return std::nullopt;
  std::u16string units;
  units.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t cp = decode_utf8(utf8, at);
    if (cp < 0x10000) {
      units += static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      // U+1F600 less 0x10000 is 0xF600: its upper bits give 0xD83D, its low ten 0xDE00.
      units += static_cast<char16_t>(0xD800 + (cp >> 10));
      units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  return units;
}

void append_utf16_as_utf8(std::u16string_view units, char16_t& pending_high, std::string& out) {
  for (char16_t unit : units) {
    if (pending_high != 0) {
      if (is_low_surrogate(unit)) {
        char32_t cp = 0x10000 + ((static_cast<char32_t>(pending_high) - 0xD800) << 10) + (unit - 0xDC00);
        append_utf8(out, cp);
        pending_high = 0;
        continue;
      }
      // The held half goes out first to keep the order; the current unit is then handled below and
      // may itself be held.
      append_lone_surrogate(out, pending_high);
      pending_high = 0;
    }
    if (is_high_surrogate(unit)) {
      pending_high = unit;
    } else if (is_low_surrogate(unit)) {
      append_lone_surrogate(out, unit);
    } else {
      append_utf8(out, unit);
    }
  }
}

}  // namespace korvela::platform::text

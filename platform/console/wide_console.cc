/*
 * Converts between the UTF-16 code units of a console and UTF-8 bytes. On input the line reader
 * asks Utf8Source::read_more for bytes, which reads a block of units and turns it into UTF-8
 * through append_utf16_as_utf8. A surrogate pair cut between two blocks is carried over in
 * pending_high_, so successive calls have to share that variable. Output keeps no such state: the
 * bytes of one write must be complete UTF-8 by themselves, and nothing is written when they are
 * not.
 */
#include "platform/console/wide_console.h"

#include "platform/text/utf8.h"

namespace korvela::platform::console {
namespace {

constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A surrogate code unit alone, in the three-byte form that strict UTF-8 refuses.
void append_lone_surrogate(std::string& out, char16_t unit) {
  // The unit 0xD800 becomes the bytes ED A0 80.
  out += static_cast<char>(0xE0 | (unit >> 12));
  out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (unit & 0x3F));
}

}  // namespace

Result<std::u16string, io::IoError> utf8_to_utf16(std::string_view utf8) {
  if (text::first_invalid_utf8(utf8)) {
    return fail(io::IoError{io::IoErrorKind::invalid_data, 0, "console output is not valid UTF-8"});
  }
  std::u16string units;
  // Enough for any input: sequences of one to three bytes give one unit, and four bytes give two.
  units.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t cp = text::decode_utf8(utf8, at);
    if (cp < 0x10000) {
      units += static_cast<char16_t>(cp);
    } else {
      // U+1F600 leaves 0xF600 here, which splits into 0x3D and 0x200 and so into the pair D83D
      // DE00.
      cp -= 0x10000;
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
        text::append_utf8(out, cp);
        pending_high = 0;
        continue;
      }
      // The waiting high surrogate has no partner. It is written first to keep the order, and the
      // current unit is then handled afresh below, since it may itself start a pair.
      append_lone_surrogate(out, pending_high);
      pending_high = 0;
    }
    if (is_high_surrogate(unit)) {
      pending_high = unit;
    } else if (is_low_surrogate(unit)) {
      append_lone_surrogate(out, unit);
    } else {
      text::append_utf8(out, unit);
    }
  }
}

Result<std::size_t, io::IoError> WideConsoleInput::Utf8Source::read_more(std::string& bytes) {
  const std::size_t before = bytes.size();
  // A read of only a high surrogate adds no bytes yet, so reading goes on.
  while (bytes.size() == before) {
    char16_t units[4096];
    auto got = console_.read_units(units);
    if (!got) return fail(std::move(got).error());
    if (*got == 0) {
      if (pending_high_ == 0) return std::size_t{0};
      // The input ended after the high half of a pair.
      append_lone_surrogate(bytes, pending_high_);
      // Cleared so that the next read at the end of input returns 0 instead of these bytes again.
      pending_high_ = 0;
    } else {
      append_utf16_as_utf8(std::u16string_view(units, *got), pending_high_, bytes);
    }
  }
  return bytes.size() - before;
}

Status<io::IoError> WideConsoleOutput::write_and_flush(std::string_view bytes) {
  auto units = utf8_to_utf16(bytes);
  if (!units) return fail(std::move(units).error());
  return console_.write_units(*units);
}

}  // namespace korvela::platform::console

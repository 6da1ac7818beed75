#pragma once
// UTF-16, the encoding of the Windows console, command line and file names, to and
// from the UTF-8 that the program works in.
#include <optional>
#include <string>
#include <string_view>

namespace korvela::platform::text {

// UTF-8 to UTF-16; none for text that is not valid UTF-8.
std::optional<std::u16string> utf8_to_utf16(std::string_view utf8);

// UTF-16 to UTF-8, appended to `out`. A high surrogate at the end of `units` is
// kept in `pending_high` (0 when none) and paired with the next call's first unit.
// An unpaired surrogate is written in the three-byte form of its code unit, which
// no strict UTF-8 reader accepts: such text is refused like any other invalid
// UTF-8, instead of being changed silently.
void append_utf16_as_utf8(std::u16string_view units, char16_t& pending_high, std::string& out);

// A surrogate code unit alone, in the three-byte form that strict UTF-8 refuses.
void append_lone_surrogate(std::string& out, char16_t unit);

}  // namespace korvela::platform::text

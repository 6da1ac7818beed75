#pragma once

// The text rules that every provider module follows. Texts are UTF-8, valid
// wherever they came from a JSON value; the functions that take a text as a view
// hand back a view into it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::connectors {

// Trimming and blankness by the Unicode White_Space property.
using platform::text::is_blank;
using platform::text::trim_white_space;

// The number of Unicode scalar values (characters, not bytes).
using platform::text::count_scalars;

// The longest prefix of at most `limit` bytes that ends on a character boundary.
std::string_view cut_to_bytes(std::string_view text, std::size_t limit);

// Whether the text holds a character from U+0000 to U+001F or U+007F to U+009F.
bool has_control_character(std::string_view text);

// The text with its ASCII letters lowered; every other byte stays.
std::string ascii_lower(std::string_view text);

}  // namespace korvela::connectors

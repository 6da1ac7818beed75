#pragma once

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvela::platform::text {

// The length of the valid sequence that starts the text, or 0 when it starts with
// an invalid one (or is empty).
std::size_t utf8_sequence_length(std::string_view text);

// The offset of the first byte that does not begin a valid sequence.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);
inline bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8(text).has_value(); }

// Decodes the sequence at `offset` of valid UTF-8 text and moves past it.
char32_t decode_utf8(std::string_view text, std::size_t& offset);
// Decodes the sequence that ends at `end` of valid UTF-8 text and moves `end` to its start.
char32_t decode_utf8_before(std::string_view text, std::size_t& end);

void append_utf8(std::string& out, char32_t code_point);

// The number of Unicode scalar values (characters) of valid UTF-8 text.
std::size_t count_scalars(std::string_view text);

}  // namespace korvela::platform::text

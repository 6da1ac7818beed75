#pragma once

// The Unicode White_Space property, and trimming of UTF-8 text by it.

#include <string_view>

namespace korvela::platform::text {

bool is_white_space(char32_t code_point);

// The text without White_Space characters at its ends. The text must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

// Whether the text is empty or holds only White_Space characters.
inline bool is_blank(std::string_view text) { return trim_white_space_start(text).empty(); }

}  // namespace korvela::platform::text

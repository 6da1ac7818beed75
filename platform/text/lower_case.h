#pragma once

// Full Unicode lower-casing (language-independent), for UTF-8 text.

#include <string>
#include <string_view>

namespace korvela::platform::text {

std::string to_lower(std::string_view utf8);

}  // namespace korvela::platform::text

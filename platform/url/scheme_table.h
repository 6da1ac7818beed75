#pragma once

// The schemes that the URL standard treats as special, with their default ports.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvela::platform::url {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

inline constexpr SpecialScheme kSpecialSchemes[] = {
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
};

// The entry of a lower-case scheme, or null when the scheme is not special.
inline const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const auto& entry : kSpecialSchemes)
    if (entry.name == scheme) return &entry;
  return nullptr;
}

}  // namespace korvela::platform::url

#pragma once
// What the server says about itself in its answer to `initialize`.
#include <array>
#include <string_view>

namespace korvela::agent {

inline constexpr std::string_view kServerName = "korvela-agent-mcp";
inline constexpr std::string_view kServerVersion = "0.1.0";

// The version answered unless the client asks for another supported one.
inline constexpr std::string_view kDefaultProtocolVersion = "2025-06-18";
inline constexpr std::array<std::string_view, 2> kSupportedProtocolVersions{"2025-06-18",
                                                                            "2025-11-25"};

// The guide to the tools, sent as `instructions`; built from instructions.txt.
std::string_view instructions_text();

}  // namespace korvela::agent

#pragma once

// How long the gateway may take for one tool call, by tool name.

#include <cstdint>
#include <string_view>

namespace korvela::agent {

// The time-out of a tool call in whole seconds.
std::uint32_t lookup_tool_timeout(std::string_view name);

}  // namespace korvela::agent

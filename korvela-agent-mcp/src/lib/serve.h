#pragma once
// The program's run: command line, profile, bootstrap-code exchange, then one
// reply line for each input line until the input ends.
#include <string>
#include <string_view>
#include <vector>

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "platform/base/result.h"
#include "platform/console/console.h"

namespace korvela::agent {

inline constexpr std::string_view kInvalidArgs = "invalid args";
inline constexpr std::string_view kProfileOption = "--profile";
inline constexpr std::string_view kFlatToolNamesOption = "--flat-tool-names";

// The profile path of "--profile PATH", or "invalid args".
platform::Result<std::string, AgentError> parse_command_line(const std::vector<std::string>& arguments);

// Runs with the arguments (without the program name); success at the end of input.
platform::Status<AgentError> serve(std::vector<std::string> arguments,
                                   platform::console::LineInput& input,
                                   platform::console::Output& output);

}  // namespace korvela::agent

#pragma once

// One `tools/call` of the agent: the tool goes to the gateway, and whatever comes
// back (an answer of any status, or a transport failure) becomes an MCP tool result.

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/base/result.h"
#include "platform/clock/clock.h"
#include "platform/json/value.h"

namespace korvela::agent {

inline constexpr std::string_view kMissingParams = "missing params";
inline constexpr std::string_view kMissingTool = "missing tool";

// Fails only for a malformed request (no `params`, or no tool name in them); every
// outcome at the gateway is a tool result, failures with `isError` set.
platform::Result<platform::json::Value, AgentError> call_tool(
    const AgentConnectionProfile& profile, const platform::json::Value& request,
    platform::clock::Clock& clock = platform::clock::system_clock());

}  // namespace korvela::agent

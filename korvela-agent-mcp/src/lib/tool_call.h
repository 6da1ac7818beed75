#pragma once

// One `tools/call` of the agent: the tool goes to the gateway, and whatever comes
// back (an answer of any status, or a transport failure) becomes an MCP tool result.

#include <optional>

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/jsonrpc.h"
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

// A tool result, and the compact text of the gateway's body when the result holds
// the body: the text written to measure the body against the limits, so that the
// reply copies it rather than writing the body again. Its pointer is relative to
// the result.
struct ToolCallResult {
  platform::json::Value result;
  std::optional<WrittenPart> body_text;
};

// `call_tool`, keeping the body's text.
platform::Result<ToolCallResult, AgentError> call_tool_with_text(
    const AgentConnectionProfile& profile, const platform::json::Value& request,
    platform::clock::Clock& clock = platform::clock::system_clock());

}  // namespace korvela::agent

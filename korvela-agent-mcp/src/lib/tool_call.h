#pragma once
// One tools/call request of the agent.
#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::agent {

// The MCP tool result for the request message, or a failure for a malformed request.
platform::Result<platform::json::Value, AgentError> call_tool(
    const AgentConnectionProfile& profile, const platform::json::Value& message);

}  // namespace korvela::agent

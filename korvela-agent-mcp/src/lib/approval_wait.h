#pragma once

// A tool call sent to the gateway with the tool's own time-out, its transport
// retry when it is safe to send twice, and the wait while a person decides on a
// call that needs approval.

#include <chrono>
#include <string_view>

#include "korvela-agent-mcp/src/gateway/http_client.h"
#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/base/result.h"
#include "platform/clock/clock.h"
#include "platform/json/value.h"

namespace korvela::agent {

// How long a call may keep waiting for approval, from its start.
inline constexpr std::chrono::seconds kApprovalDeadline{300};

// Sends the call and repeats it after growing pauses while the gateway answers 403
// "approval_required". An approval that ends in neither a grant nor a denial gives
// the made-up answer 409 {"error":"approval_cancelled"}. Every other status is an
// answer, not a failure.
platform::Result<GatewayResponse, AgentError> call_with_approval_wait(
    const AgentConnectionProfile& profile, std::string_view name, std::string_view path,
    const platform::json::Value& body, platform::clock::Clock& clock = platform::clock::system_clock());

}  // namespace korvela::agent

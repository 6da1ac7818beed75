#pragma once
// The layers every request after the bootstrap-code exchange goes through: a
// session refresh when the gateway refuses the connection or answers 401, and one
// more try after a broken connection.
#include <cstdint>
#include <string_view>

#include "korvela-agent-mcp/src/gateway/http_client.h"
#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/base/result.h"
#include "platform/clock/clock.h"
#include "platform/json/value.h"

namespace korvela::agent {

inline constexpr std::uint32_t kDefaultTimeoutSeconds = 10;
inline constexpr std::chrono::milliseconds kTransportRetryPause{100};

// ConnectionReset, NotConnected, BrokenPipe and UnexpectedEof: the connection broke
// and the request may be sent once more.
bool is_broken_connection(const AgentError& error);

// Sends; on ConnectionRefused or status 401 renews the session and, when that
// gives new credentials, sends once more with the fresh profile.
platform::Result<GatewayResponse, AgentError> post_with_refresh(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body, std::uint32_t timeout_seconds,
    platform::clock::Clock& clock = platform::clock::system_clock());

// `post_with_refresh`, and after a broken connection a pause of 100 ms and one
// more `post_with_refresh`.
platform::Result<GatewayResponse, AgentError> post_with_transport_retry(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body, std::uint32_t timeout_seconds,
    platform::clock::Clock& clock = platform::clock::system_clock());

// The 10-second request with the transport retry.
platform::Result<GatewayResponse, AgentError> post_with_retry(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body,
    platform::clock::Clock& clock = platform::clock::system_clock());

}  // namespace korvela::agent

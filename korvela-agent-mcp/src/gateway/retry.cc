/*
 * Wraps the single gateway request in two layers: the inner one renews the session and resends
 * after a 401 or a refused connection, the outer one pauses and runs the inner one again after a
 * broken connection. One call can therefore send the same body up to four times, so the outer
 * layer suits only requests that may be repeated.
 */
#include "korvela-agent-mcp/src/gateway/retry.h"

namespace korvela::agent {

// A failure that is not an I/O failure has no kind, and an empty optional equals none of these.
bool is_broken_connection(const AgentError& error) {
  const auto kind = error.io_kind();
  return kind == IoErrorKind::connection_reset || kind == IoErrorKind::not_connected ||
         kind == IoErrorKind::broken_pipe || kind == IoErrorKind::unexpected_eof;
}

platform::Result<GatewayResponse, AgentError> post_with_refresh(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body, std::uint32_t timeout_seconds,
    platform::clock::Clock& clock) {
  auto first = post_to_gateway(profile, path, body, timeout_seconds);
  const bool refused = first ? first->status == 401
                             : first.error().is_io(IoErrorKind::connection_refused);
  if (!refused) return first;
  const std::optional<AgentConnectionProfile> fresh = refresh_session(profile, clock);
  // Without new credentials the first outcome stands, so a 401 reaches the caller as an ordinary
  // answer.
  if (!fresh) return first;
  return post_to_gateway(*fresh, path, body, timeout_seconds);
}

platform::Result<GatewayResponse, AgentError> post_with_transport_retry(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body, std::uint32_t timeout_seconds,
    platform::clock::Clock& clock) {
  auto first = post_with_refresh(profile, path, body, timeout_seconds, clock);
  if (first || !is_broken_connection(first.error())) return first;
  clock.sleep_for(kTransportRetryPause);
  return post_with_refresh(profile, path, body, timeout_seconds, clock);
}

platform::Result<GatewayResponse, AgentError> post_with_retry(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body, platform::clock::Clock& clock) {
  return post_with_transport_retry(profile, path, body, kDefaultTimeoutSeconds, clock);
}

}  // namespace korvela::agent

#include "korvela-agent-mcp/src/lib/approval_wait.h"

#include <algorithm>
#include <cstddef>

#include "korvela-agent-mcp/src/gateway/retry.h"
#include "korvela-agent-mcp/src/lib/tool_classifier.h"
#include "korvela-agent-mcp/src/lib/tool_timeouts.h"

namespace korvela::agent {

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kForbidden = 403;
constexpr std::uint16_t kConflict = 409;
constexpr std::string_view kApprovalRequired = "approval_required";
constexpr std::string_view kPermissionDenied = "permission_denied";
constexpr std::string_view kApprovalCancelled = "approval_cancelled";

// The pauses before the repeated sends; the last one repeats.
constexpr std::chrono::milliseconds kApprovalBackoff[] = {500ms, 1000ms, 2000ms, 4000ms, 5000ms};
constexpr std::size_t kLastBackoff = std::size(kApprovalBackoff) - 1;

// Classified as reading, yet never sent a second time after a broken connection.
constexpr std::string_view kNeverResentPreview = "korvela.integration.preview_enrichment_column";

platform::Result<GatewayResponse, AgentError> send(const AgentConnectionProfile& profile, std::string_view name,
                                                   std::string_view path, const platform::json::Value& body,
                                                   platform::clock::Clock& clock) {
  const std::uint32_t seconds = lookup_tool_timeout(name);
  if (compute_tool_flags(name).retry_safe && name != kNeverResentPreview) {
    return post_with_transport_retry(profile, path, body, seconds, clock);
  }
  return post_with_refresh(profile, path, body, seconds, clock);
}

// The "error" text of a 403 body, or null when the body is no object or has none.
const std::string* error_text(const platform::json::Value& body) {
  const platform::json::Value* error = body.get("error");
  return error ? error->if_string() : nullptr;
}

GatewayResponse approval_cancelled() {
  platform::json::Object body;
  body.append_new("error", std::string(kApprovalCancelled));
  return GatewayResponse{kConflict, std::move(body), std::nullopt};
}

}  // namespace

platform::Result<GatewayResponse, AgentError> call_with_approval_wait(const AgentConnectionProfile& profile,
                                                                     std::string_view name, std::string_view path,
                                                                     const platform::json::Value& body,
                                                                     platform::clock::Clock& clock) {
  const auto deadline = clock.monotonic_now() + kApprovalDeadline;
  std::size_t pauses = 0;
  for (;;) {
    auto answer = send(profile, name, path, body, clock);
    if (!answer || answer->status != kForbidden) return answer;

    const std::string* error = error_text(answer->body);
    const bool waiting = error && *error == kApprovalRequired;
    if (!waiting) {
      // Before any pause a 403 is the gateway's own refusal. Once the person has
      // been asked, anything but an explicit denial means the approval went away.
      const bool denied = error && *error == kPermissionDenied;
      if (pauses == 0 || denied) return answer;
      return approval_cancelled();
    }
    if (clock.monotonic_now() >= deadline) return answer;
    clock.sleep_for(kApprovalBackoff[std::min(pauses, kLastBackoff)]);
    pauses = std::min(pauses + 1, kLastBackoff);
  }
}

}  // namespace korvela::agent

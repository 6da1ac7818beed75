#pragma once
// The connection profile: how the server reaches the gateway, read from the file
// named on the command line, and the server's state for the whole run.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "platform/base/result.h"
#include "platform/clock/clock.h"
#include "platform/secret/secret_string.h"

namespace korvela::agent {

using platform::secret::SecretString;

inline constexpr std::string_view kInvalidProfile = "invalid profile";
inline constexpr std::string_view kExpired = "expired";
inline constexpr std::string_view kProfileRefused = "profile refused";

// The pair that addresses and authorises one gateway request.
struct GatewayCredentials {
  std::string gateway_url;
  SecretString bearer_token;

  friend bool operator==(const GatewayCredentials&, const GatewayCredentials&) = default;
};

// The credentials a session refresh put in place of the profile's own.
class CredentialOverride {
 public:
  std::optional<GatewayCredentials> get() const;
  void set(GatewayCredentials credentials);

 private:
  mutable std::mutex mutex_;
  std::optional<GatewayCredentials> credentials_;
};

struct AgentConnectionProfile {
  std::string gateway_url;
  SecretString bearer_token;
  SecretString bootstrap_code;
  std::string workspace_id;
  std::string session_id;
  std::uint64_t expires_at_unix_seconds = 0;
  // The path the profile was read from; empty for a profile not read from a file.
  std::string profile_path;
  // Shared by copies of the profile; a new, empty cell for every profile read.
  std::shared_ptr<CredentialOverride> credential_override = std::make_shared<CredentialOverride>();
};

// Reads the profile at `path` and checks it: expiry first, then completeness and
// the header-safe texts, then the gateway address.
platform::Result<AgentConnectionProfile, AgentError> load_profile(
    const std::string& path, platform::clock::Clock& clock = platform::clock::system_clock());

// Trades the one-time bootstrap code for the gateway's bearer token; sent once.
platform::Result<AgentConnectionProfile, AgentError> exchange_bootstrap_code(
    AgentConnectionProfile profile);

// The gateway address and bearer token the next request made with the profile uses.
GatewayCredentials get_current_credentials(const AgentConnectionProfile& profile);

// Puts copies of the source's gateway address and bearer token into the
// profile's override cell.
void set_credential_override(const AgentConnectionProfile& profile,
                             const AgentConnectionProfile& source);

// Reads and exchanges the profile file again. Gives the fresh profile, after
// putting its credentials into the server profile's override, only when they
// differ from those in use; every failure gives none.
std::optional<AgentConnectionProfile> refresh_session(
    const AgentConnectionProfile& profile,
    platform::clock::Clock& clock = platform::clock::system_clock());

}  // namespace korvela::agent

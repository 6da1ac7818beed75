/*
 * Loads a connection profile from disk, trades its bootstrap code for a bearer token, and renews
 * both when the gateway stops accepting the session. A renewal repeats the load and the exchange,
 * then stores the new URL and token in the running profile's override. `get_current_credentials`
 * prefers that override, so holders of the old profile pick up the new pair.
 */
#include "korvela-agent-mcp/src/lib/profile.h"

#include "korvela-agent-mcp/src/gateway/http_client.h"
#include "korvela-agent-mcp/src/lib/profile_reader.h"
#include "platform/file/read_file.h"
#include "platform/json/value.h"

namespace korvela::agent {
namespace {

using platform::fail;

constexpr std::string_view kExchangePath = "/v1/agent-tools/exchange";
constexpr std::uint32_t kExchangeTimeoutSeconds = 10;

// These texts go into header lines: a CR or LF in one would add headers or a
// second request, so no control character is allowed in them.
bool has_control_character(std::string_view text) {
  // `unsigned char` keeps UTF-8 bytes such as 0xC3 above 0x20; as a signed char they would be
  // negative and count as control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// An empty bearer token passes, because the exchange replaces it.
bool is_complete(const AgentConnectionProfile& profile) {
  return !profile.workspace_id.empty() && !profile.session_id.empty() &&
         !profile.bootstrap_code.empty() && !has_control_character(profile.bearer_token.view()) &&
         !has_control_character(profile.bootstrap_code.view()) &&
         !has_control_character(profile.session_id);
}

}  // namespace

// Returns a copy made under the lock, so the URL and token belong together even if `set` runs
// right after.
std::optional<GatewayCredentials> CredentialOverride::get() const {
  std::lock_guard lock(mutex_);
  return credentials_;
}

void CredentialOverride::set(GatewayCredentials credentials) {
  std::lock_guard lock(mutex_);
  credentials_ = std::move(credentials);
}

platform::Result<AgentConnectionProfile, AgentError> load_profile(const std::string& path,
                                                                  platform::clock::Clock& clock) {
  auto bytes = platform::file::read_file(path);
  if (!bytes) return fail(AgentError::io(std::move(bytes).error()));
  auto read = read_profile_document(bytes->view());
  if (!read) return fail(std::move(read).error());
  AgentConnectionProfile profile = std::move(*read);
  profile.profile_path = path;

  auto now = clock.unix_seconds();
  if (!now) return fail(AgentError::passed(ErrorOrigin::clock, now.error().message));
  // The expiry second itself counts as expired: with an expiry of 1000, 999 passes and 1000 fails.
  // This comes before the completeness check, so a profile that is both expired and incomplete
  // reports the expiry.
  if (*now >= profile.expires_at_unix_seconds) {
    return fail(AgentError::io(IoErrorKind::permission_denied, kExpired));
  }
  if (!is_complete(profile)) return fail(AgentError::io(IoErrorKind::invalid_input, kInvalidProfile));
  // Only the check matters here; the parsed address is dropped and the profile keeps the URL text.
  if (auto url = parse_gateway_url(profile.gateway_url); !url) return fail(std::move(url).error());
  return profile;
}

platform::Result<AgentConnectionProfile, AgentError> exchange_bootstrap_code(
    AgentConnectionProfile profile) {
  // The bootstrap code is sent as the bearer token of this one request. The profile must have no
  // override yet, since an override would take precedence over it.
  profile.bearer_token = std::move(profile.bootstrap_code);
  profile.bootstrap_code = SecretString();
  auto answer = post_to_gateway(profile, kExchangePath, platform::json::Object{},
                                kExchangeTimeoutSeconds);
  if (!answer) return fail(std::move(answer).error());
  std::string* token = nullptr;
  if (answer->status == 200) {
    if (platform::json::Value* value = answer->body.get("bearer_token")) token = value->if_string();
  }
  // A status other than 200, a missing or non-string token, an empty one and one unfit for a
  // header line all end in the same refusal.
  if (token == nullptr || token->empty() || has_control_character(*token)) {
    if (token != nullptr) platform::secret::wipe(*token);
    return fail(AgentError::io(IoErrorKind::permission_denied, kProfileRefused));
  }
  profile.bearer_token = SecretString::take(*token);
  return profile;
}

GatewayCredentials get_current_credentials(const AgentConnectionProfile& profile) {
  if (auto override = profile.credential_override->get()) return std::move(*override);
  return GatewayCredentials{profile.gateway_url, profile.bearer_token};
}

void set_credential_override(const AgentConnectionProfile& profile,
                             const AgentConnectionProfile& source) {
  profile.credential_override->set(GatewayCredentials{source.gateway_url, source.bearer_token});
}

// The exchange posts directly and not through the retry layers, so a 401 during a renewal cannot
// start another one.
std::optional<AgentConnectionProfile> refresh_session(const AgentConnectionProfile& profile,
                                                      platform::clock::Clock& clock) {
  if (profile.profile_path.empty()) return std::nullopt;
  auto loaded = load_profile(profile.profile_path, clock);
  if (!loaded) return std::nullopt;
  auto fresh = exchange_bootstrap_code(std::move(*loaded));
  if (!fresh) return std::nullopt;
  // Compared with the credentials in use, not the profile's own fields, which may be older than an
  // earlier renewal. An unchanged pair gives no profile, which spares the caller a pointless
  // resend.
  const GatewayCredentials current = get_current_credentials(profile);
  if (fresh->gateway_url == current.gateway_url && fresh->bearer_token == current.bearer_token) {
    return std::nullopt;
  }
  // Stored before `fresh` is moved out, so requests made later with the old profile use the new
  // pair too.
  set_credential_override(profile, *fresh);
  return std::move(*fresh);
}

}  // namespace korvela::agent

#pragma once

// Single credentials and instance URLs: a provider credential text, the instance
// URL of a provider connection (old and new), and an instance URL with a client id
// and a client secret.
//
// Credential texts are secrets and arrive as SecretString, taken over: a refused
// one is released, which wipes its whole buffer. Instance URLs are not secrets.
// Every error is a fixed text; none holds any part of what was checked.
//
//   auto checked = check_provider_credential(std::move(copy));  // the same buffer back, or an error

#include <cstddef>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/stored_connection.h"
#include "platform/base/result.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit {

inline constexpr std::string_view kProviderCredential = "provider credential";
inline constexpr std::string_view kInstanceUrl = "instance url";
inline constexpr std::string_view kOAuthCredential = "oauth credential";

inline constexpr std::size_t kMaxCredentialBytes = 4096;
inline constexpr std::size_t kMaxInstanceUrlBytes = 2048;
inline constexpr std::size_t kMaxInstanceHostBytes = 253;
inline constexpr std::size_t kMaxClientTextBytes = 1024;

// Whether a text may travel as a secret value: valid UTF-8, at most `max_bytes`,
// and no control character (U+0000 to U+001F, U+007F to U+009F) anywhere.
bool is_clean_secret_text(std::string_view text, std::size_t max_bytes);

// The credential unchanged, untrimmed: MissingValue "provider credential" when it
// is blank after trimming, BadValue "provider credential" when it is longer than
// kMaxCredentialBytes, holds a control character or is not UTF-8.
platform::Result<platform::secret::SecretString, catalog::IntegrationError> check_provider_credential(
    platform::secret::SecretString credential);

// "https://" and the host of an https URL that the outbound URL guard accepts:
// at most 2048 bytes, no "#", "?", "@" or "\", no port but the default, a host of
// 1 to 253 bytes once its trailing dots are gone. The path is dropped. Any
// failure is BadValue "instance url".
platform::Result<std::string, catalog::IntegrationError> normalize_instance_url(std::string_view text);

// The same for an instance URL about to be stored for the first time, judged also
// by its written authority: the host must be written as a domain name (no
// brackets, no IPv4 or IPv6 address) and a port only as exactly "443".
platform::Result<std::string, catalog::IntegrationError> normalize_new_instance_url(std::string_view text);

// An instance URL with a client id and a client secret.
struct OAuthCredential {
  std::string instance_url;  // normalised: "https://" and the host
  platform::secret::SecretString client_id;
  platform::secret::SecretString client_secret;
};

// The URL normalised; the id and the secret unchanged, each not blank, at most
// kMaxClientTextBytes and without control characters, the id without ":".
// Any failure is BadValue "oauth credential".
platform::Result<OAuthCredential, catalog::IntegrationError> check_oauth_credential(
    std::string instance_url, platform::secret::SecretString client_id,
    platform::secret::SecretString client_secret);

// The credential of the values `instance_url`, `client_id` and `client_secret`:
// BadValue "connection" for the first one missing, else check_oauth_credential.
platform::Result<OAuthCredential, catalog::IntegrationError> read_oauth_connection(const ConnectionFields& fields);

}  // namespace korvela::kit

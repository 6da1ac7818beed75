#pragma once

// emailbison's connection: each customer runs an instance of its own, so every
// request goes to the instance URL that the call input carries, and the stored
// connection holds that URL with an API token.
//
// A stored connection text is read in two forms, in this order: the stored
// connection record of provider "emailbison" (fields "instance_url" and
// "api_token"), then the older credential {"v": 1, "url", "token"}. The token is
// a secret: it lives only in SecretStrings, and every copy is wiped before its
// memory is released, on every path. Every error is a fixed text; none holds any
// part of a token or of a connection text.
//
//   auto credential = parse_credential(stored);  // an EmailbisonCredential or an error
//   if (!credential) return fail(std::move(credential).error());

#include <cstddef>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/http_transport.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"
#include "platform/secret/secret_string.h"

namespace korvela::connectors::emailbison {

inline constexpr std::string_view kProviderId = "emailbison";

inline constexpr std::string_view kInstanceUrlInput = "instance_url";
inline constexpr std::string_view kCredentialError = "emailbison credential";
inline constexpr std::string_view kInstanceUrlError = "emailbison instance url";
inline constexpr std::string_view kTokenError = "emailbison token";
inline constexpr std::string_view kConnectionTestError = "emailbison connection test";

// The start of the path of a mock server's instance URL, kept whole as the base URL.
inline constexpr std::string_view kMockPathMarker = "/smoke/provider-mock-";
// The connection test's path, after the instance URL.
inline constexpr std::string_view kProbePath = "/api/users";
// The longest answer of the connection test, as compact JSON.
inline constexpr std::size_t kMaxProbeAnswerBytes = 262'144;
inline constexpr std::size_t kMaxTokenBytes = 4096;

// A stored connection as the hooks use it: the normalised instance URL
// ("https://" and the host; no secret) and the token exactly as stored.
struct EmailbisonCredential {
  std::string instance_url;
  platform::secret::SecretString api_token;
};

using CredentialResult = platform::Result<EmailbisonCredential, catalog::IntegrationError>;

// The URL through normalize_instance_url (BadValue "emailbison instance url"),
// then the token, taken over: MissingValue "emailbison token" when blank,
// BadValue "emailbison token" when longer than kMaxTokenBytes, holding a control
// character or not UTF-8. The token is kept untrimmed.
CredentialResult check_credential(std::string_view instance_url, platform::secret::SecretString api_token);

// A stored connection text (only read): a record first, any failure of it
// dropped; then MissingValue "emailbison credential" for a blank text; then the
// older form with "v" 1, else BadValue "emailbison credential"; last
// check_credential.
CredentialResult parse_credential(std::string_view connection);

// "https://" and the host of an instance URL; BadValue "emailbison instance url".
platform::Result<std::string, catalog::IntegrationError> check_instance_url(std::string_view url);

// The base URL of a call: the input's "instance_url" (BadValue "instance_url"
// when it is no text or blank), trimmed, as "https://" and its host; or, for an
// https URL whose path begins with kMockPathMarker, that URL whole without its
// trailing "/". BadValue "emailbison instance url" for a URL it cannot use.
platform::Result<std::string, catalog::IntegrationError> instance_url(const platform::json::Value& input);

// The instance URL and a checked copy of the token, handed to the caller.
platform::Result<kit::InstanceCredential, catalog::IntegrationError> read_api_token(std::string_view connection);

// The stored connection record of a connection text, written under the rules of a
// new record (a token of at most 1024 bytes, a host named by a domain).
platform::Result<platform::secret::SecretString, catalog::IntegrationError> read_connection(
    std::string_view connection);

// GET the instance URL + kProbePath with "Authorization: Bearer <token>", sent once.
// Passes on a status from 200 to 299 with an answer of at most
// kMaxProbeAnswerBytes; a transport error is passed on unchanged, anything else
// is BadValue "emailbison connection test". The request is wiped on every path.
platform::Status<catalog::IntegrationError> probe_connection(const EmailbisonCredential& credential,
                                                             kit::HttpTransport& transport);

// The whole connection test of a stored connection text.
platform::Status<catalog::IntegrationError> connection_test(std::string_view connection,
                                                            kit::HttpTransport& transport);

}  // namespace korvela::connectors::emailbison

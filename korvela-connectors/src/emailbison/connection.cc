#include "korvela-connectors/src/emailbison/connection.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "korvela-connector-kit/src/integration/connection_fields.h"
#include "korvela-connector-kit/src/integration/credentials.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connector-kit/src/integration/stored_connection.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/writer.h"

namespace korvela::connectors::emailbison {

namespace {

using catalog::IntegrationError;
using platform::fail;
using platform::Result;
using platform::secret::SecretString;
using UrlResult = Result<std::string, IntegrationError>;

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kAuthorizationHeader = "Authorization";
constexpr std::string_view kBearerPrefix = "Bearer ";
// The version of the older credential form that is read.
constexpr std::uint8_t kOlderCredentialVersion = 1;

IntegrationError refused_url() { return IntegrationError::bad_value(kInstanceUrlError); }

bool is_blank_text(std::string_view text) { return platform::text::is_valid_utf8(text) && is_blank(text); }

// What a mock server's path may hold after its marker: these characters alone and
// no "." or ".." segment, so that nothing in it changes the request line, the
// route or the meaning of the URL (no white space, no control, no "\", no "%").
bool is_plain_mock_path(std::string_view path) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
  };
  const std::string_view tail = path.substr(kMockPathMarker.size());
  if (!std::all_of(tail.begin(), tail.end(), allowed)) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

// A mock server's URL, kept with its path: the host must pass as an instance URL
// would, and the path must begin with the marker.
UrlResult mock_instance_url(std::string_view url) {
  if (url.find_first_of("?#@") != std::string_view::npos) return fail(refused_url());
  const std::string_view rest = url.substr(kHttps.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return fail(refused_url());
  std::string origin(kHttps);
  origin += rest.substr(0, slash);
  if (!check_instance_url(origin)) return fail(refused_url());
  const std::string_view path = rest.substr(slash);
  if (!path.starts_with(kMockPathMarker) || !is_plain_mock_path(path)) return fail(refused_url());
  while (url.ends_with('/')) url.remove_suffix(1);
  return std::string(url);
}

// The two values of a stored record; the token is moved out, never copied.
CredentialResult credential_of_record(kit::ConnectionFields& fields) {
  const auto url = fields.find(kit::connection_field::kInstanceUrl);
  const auto token = fields.find(kit::connection_field::kApiToken);
  if (url == fields.end() || token == fields.end()) return fail(IntegrationError::bad_value(kit::kConnection));
  return check_credential(url->second.view(), std::move(token->second));
}

}  // namespace

CredentialResult check_credential(std::string_view instance_url, SecretString api_token) {
  UrlResult url = check_instance_url(instance_url);
  if (!url) return fail(std::move(url).error());
  if (is_blank_text(api_token.view())) return fail(IntegrationError::missing_value(kTokenError));
  if (!kit::is_clean_secret_text(api_token.view(), kMaxTokenBytes)) {
    return fail(IntegrationError::bad_value(kTokenError));
  }
  return EmailbisonCredential{std::move(*url), std::move(api_token)};
}

CredentialResult parse_credential(std::string_view connection) {
  // A record that fails in any way falls back to the older form; its error goes.
  auto record = kit::read_stored_connection(kProviderId, connection, kit::ConnectionOrigin::stored_record);
  if (record) return credential_of_record(*record);
  if (is_blank_text(connection)) return fail(IntegrationError::missing_value(kCredentialError));
  auto older = kit::decode_credential_blob(connection);
  if (!older || older->v != kOlderCredentialVersion) return fail(IntegrationError::bad_value(kCredentialError));
  return check_credential(older->url, std::move(older->token));
}

UrlResult check_instance_url(std::string_view url) {
  UrlResult normalized = kit::normalize_instance_url(url);
  if (!normalized) return fail(refused_url());
  return normalized;
}

UrlResult instance_url(const platform::json::Value& input) {
  auto text = kit::required_text_input(input, kInstanceUrlInput);
  if (!text) return fail(std::move(text).error());
  // A text that names the marker anywhere is a mock server's URL or nothing.
  if (text->starts_with(kHttps) && text->find(kMockPathMarker) != std::string_view::npos) {
    return mock_instance_url(*text);
  }
  return check_instance_url(*text);
}

Result<kit::InstanceCredential, IntegrationError> read_api_token(std::string_view connection) {
  CredentialResult credential = parse_credential(connection);
  if (!credential) return fail(std::move(credential).error());
  // The token buffer itself goes through the check, so no second copy is made; a
  // refused one is wiped by the check.
  auto token = kit::check_provider_credential(std::move(credential->api_token));
  if (!token) return fail(std::move(token).error());
  return kit::InstanceCredential{std::move(credential->instance_url), std::move(*token)};
}

Result<SecretString, IntegrationError> read_connection(std::string_view connection) {
  CredentialResult credential = parse_credential(connection);
  if (!credential) return fail(std::move(credential).error());
  const kit::ConnectionValue values[] = {
      {kit::connection_field::kInstanceUrl, credential->instance_url},
      {kit::connection_field::kApiToken, credential->api_token.view()},
  };
  return kit::write_stored_connection(kProviderId, values);
}

platform::Status<IntegrationError> probe_connection(const EmailbisonCredential& credential,
                                                    kit::HttpTransport& transport) {
  // The request wipes its URL and headers when it goes, on every path below.
  kit::ProviderRequest request;
  request.verb = model::Verb::get;
  const std::string_view base = kit::without_trailing_slashes(credential.instance_url);
  request.url.reserve(base.size() + kProbePath.size());
  request.url.append(base);
  request.url.append(kProbePath);
  SecretString authorization;
  authorization.reserve(kBearerPrefix.size() + credential.api_token.size());
  authorization.append(kBearerPrefix);
  authorization.append(credential.api_token.view());
  request.headers.push_back({SecretString(kAuthorizationHeader), std::move(authorization)});

  auto answer = transport.send(request);
  if (!answer) return fail(std::move(answer).error());
  if (answer->status < 200 || answer->status > 299) return fail(IntegrationError::bad_value(kConnectionTestError));
  if (platform::json::write_compact(answer->body).size() > kMaxProbeAnswerBytes) {
    return fail(IntegrationError::bad_value(kConnectionTestError));
  }
  return platform::Done{};
}

platform::Status<IntegrationError> connection_test(std::string_view connection, kit::HttpTransport& transport) {
  CredentialResult credential = parse_credential(connection);
  if (!credential) return fail(std::move(credential).error());
  return probe_connection(*credential, transport);
}

}  // namespace korvela::connectors::emailbison

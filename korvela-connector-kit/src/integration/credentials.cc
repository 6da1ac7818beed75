#include "korvela-connector-kit/src/integration/credentials.h"

#include <variant>

#include "declaration-catalog/checks/headers.h"
#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"
#include "platform/url/host.h"
#include "platform/url/url.h"

namespace korvela::kit {

using catalog::IntegrationError;
using platform::fail;
using platform::Result;
using platform::secret::SecretString;

namespace {

constexpr std::string_view kHttpsPrefix = "https://";
constexpr std::string_view kCharactersRefusedInInstanceUrls = "#?@\\";
constexpr std::string_view kOnlyWrittenPort = "443";

std::string_view without_trailing_dots(std::string_view host) {
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  return host;
}

// The authority as written: after the first "://" (the whole text without one),
// up to the first "/".
std::string_view written_authority(std::string_view text) {
  const std::size_t scheme_end = text.find("://");
  if (scheme_end != std::string_view::npos) text.remove_prefix(scheme_end + 3);
  return text.substr(0, text.find('/'));
}

// Whether the written host reads as an address rather than a domain name. A text
// that the host parser refuses counts as one: it names no domain.
bool written_host_is_address(std::string_view host) {
  auto parsed = platform::url::parse_host(host);
  return !parsed || !std::holds_alternative<platform::url::Domain>(*parsed);
}

bool is_client_text(std::string_view text) {
  return is_clean_secret_text(text, kMaxClientTextBytes) && !platform::text::is_blank(text);
}

}  // namespace

bool is_clean_secret_text(std::string_view text, std::size_t max_bytes) {
  // The limit counts bytes, not characters, and is tested first, so an overlong text is refused
  // without being scanned.
  return text.size() <= max_bytes && platform::text::is_valid_utf8(text) &&
         !catalog::checks::has_control_character(text);
}

Result<SecretString, IntegrationError> check_provider_credential(SecretString credential) {
  // Text that is not UTF-8 is never blank; it is refused before trimming, which
  // reads UTF-8 only.
  const std::string_view text = credential.view();
  if (!platform::text::is_valid_utf8(text)) return fail(IntegrationError::bad_value(kProviderCredential));
  // Blank is tested before length, so 5000 spaces give MissingValue although they exceed
  // kMaxCredentialBytes.
  if (platform::text::is_blank(text)) return fail(IntegrationError::missing_value(kProviderCredential));
  if (!is_clean_secret_text(text, kMaxCredentialBytes)) return fail(IntegrationError::bad_value(kProviderCredential));
  return credential;
}

Result<std::string, IntegrationError> normalize_instance_url(std::string_view text) {
  const auto refused = [] { return fail(IntegrationError::bad_value(kInstanceUrl)); };
  if (text.size() > kMaxInstanceUrlBytes) return refused();
  // Refused in the raw text, before parsing. normalize_new_instance_url relies on this: with these
  // characters gone, only "/" can end the authority and no user info can stand before the host.
  if (text.find_first_of(kCharactersRefusedInInstanceUrls) != std::string_view::npos) return refused();
  if (!check_endpoint_url(text)) return refused();
  auto url = platform::url::parse(text);
  // The parser leaves the port empty for the scheme's default, so ":443" passes here and ":8443"
  // does not.
  if (!url || url->port) return refused();
  if (std::holds_alternative<platform::url::NoHost>(url->host)) return refused();
  const std::string serialized = platform::url::serialize_host(url->host);
  const std::string_view host = without_trailing_dots(serialized);
  if (host.empty() || host.size() > kMaxInstanceHostBytes) return refused();
  std::string normalized(kHttpsPrefix);
  normalized += host;
  return normalized;
}

Result<std::string, IntegrationError> normalize_new_instance_url(std::string_view text) {
  auto normalized = normalize_instance_url(text);
  if (!normalized) return normalized;
  const auto refused = [] { return fail(IntegrationError::bad_value(kInstanceUrl)); };
  const std::string_view authority = written_authority(text);
  // Must come before the search for a colon: in "[::1]:443" the first colon lies inside the
  // brackets and would split the address.
  if (authority.starts_with('[')) return refused();
  std::string_view host = authority;
  if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    // Compared as text, so ":" with nothing after it and ":0443" are refused, although a URL
    // parser reads both as the default port.
    if (authority.substr(colon + 1) != kOnlyWrittenPort) return refused();
    host = authority.substr(0, colon);
  } else {
    host = without_trailing_dots(authority);
  }
  if (written_host_is_address(host)) return refused();
  return normalized;
}

Result<OAuthCredential, IntegrationError> check_oauth_credential(std::string instance_url, SecretString client_id,
                                                                 SecretString client_secret) {
  const auto refused = [] { return fail(IntegrationError::bad_value(kOAuthCredential)); };
  auto normalized = normalize_instance_url(instance_url);
  // The URL's own error is replaced, so a caller sees the same "oauth credential" error whichever
  // of the three parts failed.
  if (!normalized) return refused();
  if (!is_client_text(client_id.view()) || !is_client_text(client_secret.view())) return refused();
  if (client_id.view().find(':') != std::string_view::npos) return refused();
  return OAuthCredential{std::move(*normalized), std::move(client_id), std::move(client_secret)};
}

Result<OAuthCredential, IntegrationError> read_oauth_connection(const ConnectionFields& fields) {
  const std::string_view names[] = {connection_field::kInstanceUrl, connection_field::kClientId,
                                    connection_field::kClientSecret};
  // Pointers into `fields`, in the order of `names`. No new SecretString is made until all three
  // fields are found.
  const SecretString* values[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    auto found = fields.find(names[i]);
    if (found == fields.end()) return fail(IntegrationError::bad_value(kConnection));
    values[i] = &found->second;
  }
  // New SecretStrings are built because check_oauth_credential takes ownership, while the const
  // `fields` must keep its own.
  return check_oauth_credential(std::string(values[0]->view()), SecretString(values[1]->view()),
                                SecretString(values[2]->view()));
}

}  // namespace korvela::kit

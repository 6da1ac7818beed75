/*
 * Puts a credential into an outgoing request in the form that the provider's auth declares.
 * apply_provider_auth first checks the headers already there, then picks one form: a header, a
 * query parameter, Basic, custom headers or the fields of a stored connection. The last two can
 * add several values in turn, through the same add functions that serve the single forms. Those
 * functions refuse a header or query key that is already present, so a credential never replaces
 * something in the request. On an error the request can already hold part of the credential and
 * must not be sent.
 */
#include "korvela-connector-kit/src/integration/auth/provider_auth.h"

#include <algorithm>
#include <string>
#include <variant>

#include "declaration-catalog/checks/headers.h"
#include "korvela-connector-kit/src/integration/auth/custom_headers.h"
#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "korvela-connector-kit/src/integration/stored_connection.h"
#include "platform/text/base64.h"

namespace korvela::kit::auth {

using catalog::AuthPlacement;
using catalog::IntegrationError;
using catalog::ProviderAuth;
using platform::Done;
using platform::fail;
using platform::Status;
using platform::secret::SecretString;

namespace {

constexpr std::string_view kAuthorizationHeader = "Authorization";
constexpr std::string_view kBasicPrefix = "Basic ";

// One error for all the checks below, so a caller learns that authentication was refused but not
// which check refused it.
IntegrationError refused() { return IntegrationError::bad_value(kProviderAuthentication); }

// Not empty and without a control character: what a header value and a placed
// connection value must be.
bool is_usable(std::string_view value) { return !value.empty() && !catalog::checks::has_control_character(value); }

// A header name token: one or more of the token characters.
bool is_token(std::string_view name) { return !name.empty() && catalog::checks::is_header_token(name); }

// Header names match without regard to ASCII case. The size test must come first: std::equal with
// three iterators would read past the end of a shorter b.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Looks only at the first `before` headers: an index compares a header with those ahead of it, the
// full size compares with the whole list.
bool holds_header(const ProviderRequest& request, std::string_view name, std::size_t before) {
  return std::any_of(request.headers.begin(), request.headers.begin() + static_cast<std::ptrdiff_t>(before),
                     [&](const ProviderHeader& header) { return same_name(header.name.view(), name); });
}

// The characters that a URL carries without percent-encoding; the parameter name is appended as it
// stands, so it may hold no others.
bool is_query_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

SecretString joined(std::string_view first, std::string_view second, std::string_view third = {}) {
  SecretString out;
  out.reserve(first.size() + second.size() + third.size());
  out.append(first);
  out.append(second);
  out.append(third);
  return out;
}

// Each header is compared with the earlier ones only, which finds every pair once: with "X-Key" at
// 0 and "x-key" at 1, the loop fails at 1.
Status<IntegrationError> check_present_headers(const ProviderRequest& request) {
  for (std::size_t i = 0; i < request.headers.size(); ++i) {
    const ProviderHeader& header = request.headers[i];
    if (!is_token(header.name.view()) || !is_usable(header.value.view()) ||
        holds_header(request, header.name.view(), i)) {
      return fail(refused());
    }
  }
  return Done{};
}

// The URL with every "{name}" before its first "?" replaced by the encoded value;
// the query is left as it is.
Status<IntegrationError> fill_path_placeholder(ProviderRequest& request, std::string_view name,
                                               std::string_view value) {
  // Percent-encoding leaves dots as they are, and a "." or ".." segment would change the path when
  // the URL is normalised.
  if (value == "." || value == "..") return fail(refused());
  const std::string placeholder = "{" + std::string(name) + "}";
  const std::string_view url = request.url.view();
  const std::string_view path = url.substr(0, url.find('?'));
  if (path.find(placeholder) == std::string_view::npos) return fail(refused());
  SecretString encoded;
  append_encoded_path_segment(encoded, value);
  SecretString filled;
  filled.reserve(url.size() + encoded.size());
  // Searches go on in the original path, so a value that itself contains the placeholder is not
  // filled again. With "/a/{id}/b" and "7", found is 3 and at becomes 7, which gives "/a/7/b".
  std::size_t at = 0;
  for (std::size_t found = path.find(placeholder); found != std::string_view::npos;
       found = path.find(placeholder, at)) {
    filled.append(path.substr(at, found - at));
    filled.append(encoded.view());
    at = found + placeholder.size();
  }
  // Taken from url rather than path, so this adds the rest of the path and the whole query.
  filled.append(url.substr(at));
  request.url = std::move(filled);
  return Done{};
}

// Adds a body member `name` holding the value, at the end of the body object.
Status<IntegrationError> add_body_member(ProviderRequest& request, std::string_view name, std::string_view value) {
  platform::json::Object* body = request.body ? request.body->if_object() : nullptr;
  if (body == nullptr || body->contains(name)) return fail(refused());
  if (!is_usable(value)) return fail(refused());
  // The text goes straight into its place: nothing of it is moved or copied.
  body->append_new(std::string(name), platform::json::Value(std::string()))
      .if_string()
      ->assign(value.data(), value.size());
  return Done{};
}

// The value of a connection field that a placement may use.
const SecretString* usable_field(const ConnectionFields& record, std::string_view field) {
  // The pointer leads into the record and is valid only while the record lives; an absent field
  // and an unusable one both give null.
  auto found = record.find(field);
  if (found == record.end() || !is_usable(found->second.view())) return nullptr;
  return &found->second;
}

Status<IntegrationError> place(ProviderRequest& request, const AuthPlacement& placement,
                               const ConnectionFields& record) {
  // An absent field goes on as empty text, which add_body_member refuses like any other empty
  // value.
  if (placement.kind == AuthPlacement::Kind::body) {
    auto found = record.find(placement.field);
    return add_body_member(request, placement.name, found == record.end() ? std::string_view() : found->second.view());
  }
  // The value is judged before a prefix is joined to it; behind a prefix, an empty value would no
  // longer look empty to add_auth_header.
  const SecretString* value = usable_field(record, placement.field);
  if (value == nullptr) return fail(refused());
  switch (placement.kind) {
    case AuthPlacement::Kind::header:
      return add_auth_header(request, placement.name, joined(placement.prefix, value->view()));
    case AuthPlacement::Kind::query:
      return add_auth_query_parameter(request, placement.name, value->view());
    case AuthPlacement::Kind::path:
      return fill_path_placeholder(request, placement.name, value->view());
    case AuthPlacement::Kind::basic: {
      // For this kind, placement.name is the record field that holds the password, not a name that
      // appears in the request.
      const SecretString* password = usable_field(record, placement.name);
      if (password == nullptr) return fail(refused());
      return add_basic_auth(request, value->view(), password->view());
    }
    case AuthPlacement::Kind::body:
      break;
  }
  return fail(refused());
}

Status<IntegrationError> apply_fields(ProviderRequest& request, const ProviderAuth::Fields& fields,
                                      std::string_view credential) {
  auto record = parse_stored_connection(fields.provider, credential);
  // The parser's own error is replaced by the common refusal, unlike in apply_custom_headers,
  // which passes the reader's error on.
  if (!record) return fail(refused());
  // Room for every body member first, so that growing the body moves no text that
  // is already in it (a short string's bytes would stay in the freed buffer).
  if (platform::json::Object* body = request.body ? request.body->if_object() : nullptr) {
    const auto body_members = std::count_if(fields.placements.begin(), fields.placements.end(),
                                            [](const AuthPlacement& p) { return p.kind == AuthPlacement::Kind::body; });
    body->reserve(body->size() + static_cast<std::size_t>(body_members));
  }
  for (const AuthPlacement& placement : fields.placements) {
    if (auto placed = place(request, placement, *record); !placed) return placed;
  }
  return Done{};
}

Status<IntegrationError> apply_custom_headers(ProviderRequest& request, std::string_view credential) {
  auto headers = read_custom_auth_headers(credential);
  if (!headers) return fail(std::move(headers).error());
  for (CustomHeader& header : *headers) {
    // The reader merges only names that are spelled alike, so "X-Key" followed by "x-key" gets
    // this far and the second is refused here.
    if (auto added = add_auth_header(request, header.name, std::move(header.value)); !added) return added;
  }
  return Done{};
}

}  // namespace

// Compares names as written, without decoding, and a piece without "=" counts as a name:
// "/p?a=1&key" has the key "key".
bool query_has_key(std::string_view url, std::string_view name) {
  const std::size_t question = url.find('?');
  if (question == std::string_view::npos) return false;
  std::string_view query = url.substr(question + 1);
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    if (piece.substr(0, piece.find('=')) == name) return true;
    if (amp == std::string_view::npos) return false;
    query.remove_prefix(amp + 1);
  }
}

Status<IntegrationError> add_auth_header(ProviderRequest& request, std::string_view name, SecretString value) {
  if (!is_token(name) || !is_usable(value.view()) ||
      holds_header(request, name, request.headers.size())) {
    return fail(refused());
  }
  request.headers.push_back(ProviderHeader{SecretString(name), std::move(value)});
  return Done{};
}

Status<IntegrationError> add_auth_query_parameter(ProviderRequest& request, std::string_view name,
                                                  std::string_view value) {
  const std::string_view url = request.url.view();
  if (name.empty() || !std::all_of(name.begin(), name.end(), is_query_name_character)) return fail(refused());
  if (!is_usable(value)) return fail(refused());
  // With a "#" in the URL, the appended parameter would land in the fragment, which is not sent to
  // the server.
  if (catalog::checks::has_control_character(url) || url.find('#') != std::string_view::npos) return fail(refused());
  if (query_has_key(url, name)) return fail(refused());
  SecretString extended;
  // The 2 is for the separator and "="; percent-encoding turns a byte into at most three, so a
  // value of 10 bytes reserves 30.
  extended.reserve(url.size() + name.size() + 2 + 3 * value.size());
  extended.append(url);
  extended.append(url.find('?') == std::string_view::npos ? '?' : '&');
  extended.append(name);
  extended.append('=');
  append_encoded_path_segment(extended, value);
  request.url = std::move(extended);
  return Done{};
}

Status<IntegrationError> add_basic_auth(ProviderRequest& request, std::string_view user_name,
                                        std::string_view password) {
  if (!is_usable(user_name) || catalog::checks::has_control_character(password)) return fail(refused());
  // The receiver splits the pair at its first ":", so "a:b" with "c" would read as user "a" with
  // password "b:c". A password may hold ":" and may be empty.
  if (user_name.find(':') != std::string_view::npos) return fail(refused());
  const SecretString pair = joined(user_name, ":", password);
  const SecretString encoded = platform::text::base64_encode(pair.view());
  // User "a" with password "b" gives the pair "a:b" and the header value "Basic YTpi".
  return add_auth_header(request, kAuthorizationHeader, joined(kBasicPrefix, encoded.view()));
}

Status<IntegrationError> apply_provider_auth(ProviderRequest& request, const ProviderAuth& auth,
                                             std::string_view credential) {
  // Comes before any change, so a request refused here is left as it was.
  if (auto present = check_present_headers(request); !present) return present;
  if (const auto* header = std::get_if<ProviderAuth::Header>(&auth.form)) {
    return add_auth_header(request, header->name, joined(header->prefix, credential));
  }
  if (const auto* query = std::get_if<ProviderAuth::Query>(&auth.form)) {
    return add_auth_query_parameter(request, query->name, credential);
  }
  if (const auto* basic = std::get_if<ProviderAuth::Basic>(&auth.form)) {
    // The declaration fixes one half of the pair and the credential supplies the other; the flag
    // tells which half is fixed.
    return basic->fixed_is_user_name ? add_basic_auth(request, basic->fixed, credential)
                                     : add_basic_auth(request, credential, basic->fixed);
  }
  if (std::holds_alternative<ProviderAuth::CustomHeaders>(auth.form)) return apply_custom_headers(request, credential);
  if (const auto* fields = std::get_if<ProviderAuth::Fields>(&auth.form)) {
    return apply_fields(request, *fields, credential);
  }
  return fail(refused());  // refused
}

}  // namespace korvela::kit::auth

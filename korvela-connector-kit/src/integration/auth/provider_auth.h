#pragma once

// Provider authentication: a credential put into a request by a method's
// `ProviderAuth` (a header after a prefix, a query parameter, Basic authorisation,
// custom headers, or a stored connection's values placed by the declaration).
//
// The credential text is lent and only read. Everything made of it (a prefixed
// value, an encoded value, a URL with a filled placeholder, "user:password" and
// its encoding, a record's values) is built in SecretStrings or in the request,
// so it is wiped whatever the outcome; the request itself is wiped when it is
// released. A failed call may leave in the request what it added before the
// failure. Every error is a fixed text and holds no part of the credential.
//
//   if (auto added = apply_provider_auth(request, method.auth, credential); !added) return added;

#include <string_view>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "platform/base/result.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit::auth {

inline constexpr std::string_view kProviderAuthentication = "provider authentication";

// Checks the headers the request already holds (tokens, values not empty and
// without control characters, no name twice in any ASCII case), then adds the
// credential by the authentication's variant. A `fields` credential is read as
// the variant's provider's stored connection record alone; any failure to read it
// is "provider authentication". Custom headers fail as read_custom_auth_headers
// does; everything else fails with "provider authentication".
platform::Status<catalog::IntegrationError> apply_provider_auth(ProviderRequest& request,
                                                                const catalog::ProviderAuth& auth,
                                                                std::string_view credential);

// Appends a header: a token name that the request does not hold yet in any ASCII
// case, a value not empty and without control characters. The value is taken
// over; a refused one is wiped.
platform::Status<catalog::IntegrationError> add_auth_header(ProviderRequest& request, std::string_view name,
                                                            platform::secret::SecretString value);

// Whether the query after the URL's first "?" has a piece whose key (the text
// before its first "=") is the name, byte for byte.
bool query_has_key(std::string_view url, std::string_view name);

// Appends name=value to the URL's query, the value percent-encoded as a path
// segment. The name is of ASCII letters, digits and "-", ".", "_", "~" and is no
// key of the query yet (byte for byte); the value is not empty and has no control
// character; the URL has neither a control character nor "#". A refusal leaves
// the URL unchanged.
platform::Status<catalog::IntegrationError> add_auth_query_parameter(ProviderRequest& request,
                                                                     std::string_view name, std::string_view value);

// Adds "Authorization: Basic " and the base64 of "user:password". The user name is
// not empty and holds no ":"; neither holds a control character; the password may
// be empty.
platform::Status<catalog::IntegrationError> add_basic_auth(ProviderRequest& request, std::string_view user_name,
                                                           std::string_view password);

}  // namespace korvela::kit::auth

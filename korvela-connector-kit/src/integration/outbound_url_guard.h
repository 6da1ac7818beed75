#pragma once

// The outbound URL guard, the address ranges an outbound request must never reach,
// the product's own domains, and the encoding of one URL path segment.
//
// All four are pure functions of their arguments: no state, safe on any thread.
// Texts are UTF-8; hosts are compared as the URL parser gives them (ASCII, lower
// case, international names in Punycode). The guard's only failure is the one
// BadValue kCustomHttpEndpoint, whatever the cause; the other three never fail.
//
//   if (auto checked = check_endpoint_url(url); !checked) return fail(checked.error());

#include <array>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/secret/secret_string.h"
#include "platform/url/host.h"

namespace korvela::kit {

inline constexpr std::string_view kCustomHttpEndpoint = "custom http endpoint";

// The product's own two domains, settings of the build (KORVELA_OWN_DOMAIN_FIRST and
// KORVELA_OWN_DOMAIN_SECOND).
extern const std::array<std::string_view, 2> kOwnDomains;

// Whether a user-supplied URL may be called: "https" to a public host, with no
// user name or password, no "?" and no "#". Passes or refuses; it never rewrites
// the URL, so the caller goes on with its own text. To keep the host it checked
// the host that any other reader of that text finds, it also refuses a backslash,
// a tab, a line feed or a carriage return anywhere, and a C0 control or space at
// either end, all of which the URL standard's parser drops or reinterprets.
//
// This checks text only. A domain may resolve to any address, and resolve again
// differently, so the sender must still refuse, with is_non_public_address, the
// address it actually connects to.
platform::Status<catalog::IntegrationError> check_endpoint_url(std::string_view url);

// Whether an address lies in a range that no outbound request may reach: private,
// loopback, link-local, shared, documentation, benchmarking, multicast, reserved.
// An IPv6 address that embeds an IPv4 address (mapped, NAT64, 6to4, Teredo) is
// non-public when the embedded address is.
bool is_non_public_address(platform::url::Ipv4 address);
bool is_non_public_address(const platform::url::Ipv6& address);

// Whether the host is one of the product's own two domains or a name under one of
// them. Byte for byte, without case folding and without dropping a trailing ".".
bool is_own_domain(std::string_view host);

// The text made fit to stand as one segment of a URL path: ASCII letters, digits
// and "-", ".", "_", "~" are kept, every other byte becomes "%" and two upper-case
// hexadecimal digits ("ü" is "%C3%BC").
std::string encode_path_segment(std::string_view text);
// The same appended to a text that holds a secret, for a value that is one.
void append_encoded_path_segment(platform::secret::SecretString& out, std::string_view text);

}  // namespace korvela::kit

#pragma once

// The host of a URL with a special scheme, its parser and its serialisation.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/result.h"
#include "platform/url/url_error.h"

namespace korvela::platform::url {

// No host at all. A URL with a special scheme always has one, except that a file
// URL's host may be empty ("file:///etc"); that empty host is this.
struct NoHost {
  friend bool operator==(const NoHost&, const NoHost&) = default;
};

// A domain in its ASCII form: lower case, international labels in Punycode.
struct Domain {
  std::string name;
  friend bool operator==(const Domain&, const Domain&) = default;
};

// Most significant byte first: 127.0.0.1 is 0x7F000001.
struct Ipv4 {
  std::uint32_t address = 0;
  friend bool operator==(const Ipv4&, const Ipv4&) = default;
};

// Eight 16-bit pieces, most significant first.
struct Ipv6 {
  std::array<std::uint16_t, 8> pieces{};
  friend bool operator==(const Ipv6&, const Ipv6&) = default;
};

using Host = std::variant<NoHost, Domain, Ipv4, Ipv6>;

// Parses the host text of a URL with a special scheme, as the URL standard's host
// parser does: "[...]" is an IPv6 address; anything else is percent-decoded, taken
// to ASCII by UTS #46 and read as an IPv4 address when it ends in a number. The
// text must not be empty.
Result<Host, UrlError> parse_host(std::string_view text);

// The host as a URL writes it: a domain as it is, IPv4 in dotted decimal, IPv6 in
// brackets with its longest run of zero pieces compressed, no host as "".
std::string serialize_host(const Host& host);

}  // namespace korvela::platform::url

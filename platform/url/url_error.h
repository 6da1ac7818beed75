#pragma once

#include <cstdint>

namespace korvela::platform::url {

// Why a text is not a URL, or not one this parser reads.
enum class UrlError : std::uint8_t {
  invalid_utf8,          // the text is not UTF-8
  missing_scheme,        // no scheme, so the text is not an absolute URL
  unsupported_scheme,    // a scheme other than ftp, file, http, https, ws and wss
  missing_host,          // nothing where the host belongs
  invalid_ipv6,          // a bracketed host that is not an IPv6 address
  invalid_ipv4,          // a host that ends in a number but is not an IPv4 address
  invalid_domain,        // UTS #46 refused the name, or nothing was left of it
  forbidden_code_point,  // the name holds a code point that no domain may hold
  invalid_port,          // a port that is not a number, or above 65535
};

}  // namespace korvela::platform::url

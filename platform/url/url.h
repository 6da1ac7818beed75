#pragma once

// The URL parser: absolute URLs of the special schemes (ftp, file, http, https, ws,
// wss) as the WHATWG URL standard reads them without a base URL, up to and
// including the port. What follows the authority (path, query, fragment) is not
// parsed. Any other scheme is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/url/host.h"
#include "platform/url/url_error.h"

namespace korvela::platform::url {

struct Url {
  std::string scheme;                   // lower case, without the ":"
  std::string username;                 // percent-encoded; empty when there is none
  std::optional<std::string> password;  // percent-encoded; absent when empty
  Host host;
  std::optional<std::uint16_t> port;    // absent when none is given or it is the default
};

Result<Url, UrlError> parse(std::string_view text);

}  // namespace korvela::platform::url

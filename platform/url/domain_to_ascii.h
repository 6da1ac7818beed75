#pragma once

// The URL standard's "domain to ASCII": UTS #46 ToASCII through ICU with the flags
// that the standard sets, then the check for code points that no domain may hold.

#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/url/url_error.h"

namespace korvela::platform::url {

// `domain` is UTF-8. Fails with invalid_domain or forbidden_code_point.
Result<std::string, UrlError> domain_to_ascii(std::string_view domain);

}  // namespace korvela::platform::url

#pragma once

// What a declaration may add to a request's headers: names the request does not
// already send, values without control characters.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-catalog/placement_rules.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kAtMostFourHeaders = "at most 4";
inline constexpr std::string_view kHeaderNotSent = "a header the request does not already send";
inline constexpr std::string_view kHeaderValue = "a value with no control characters";
}  // namespace message

// Names that the request sets itself or that a proxy acts on, in any ASCII case,
// and every name that begins with "x-forwarded-".
bool is_reserved_header(std::string_view name);

// ASCII letters, digits and !#$%&'*+-.^_`|~.
bool is_header_token(std::string_view name);

// U+0000 to U+001F and U+007F to U+009F, in UTF-8 text.
bool has_control_character(std::string_view text);

std::string ascii_lower(std::string_view text);

// The file's "headers" (in byte order of their names), against the headers that
// the request and the provider's authentication already send.
Checked<std::vector<DeclaredHeader>> check_declared_headers(const std::map<std::string, std::string>& headers,
                                                            const ProviderAuth& auth);

}  // namespace korvela::catalog::checks

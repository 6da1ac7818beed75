#pragma once

// The provider's error table: which answers are failed calls of which class.

#include <string_view>

#include "declaration-catalog/declaration_checks.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kErrorStatus = "a 4xx or 5xx status";
}  // namespace message

// One entry of "errors": a status from 400 to 599, a class that a provider answers
// with (the runtime's own classes cannot be declared) and an optional body match.
Checked<DeclaredError> check_error_entry(platform::json::Value value, std::string_view at);

}  // namespace korvela::catalog::checks

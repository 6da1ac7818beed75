#pragma once

// Declared outputs: named values taken from a provider's answer.

#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kAtLeastOnePointer = "at least one pointer";
}  // namespace message

// Entry k read as an `OutputFile` at `at` + "/" + k: at least one "from" pointer,
// and its kind. An empty "from" entry or an empty join pointer stays empty: it
// names the value itself.
Checked<std::vector<DeclaredOutput>> check_outputs(std::vector<platform::json::Value> values, std::string_view at);

}  // namespace korvela::catalog::checks

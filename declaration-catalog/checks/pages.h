#pragma once

// Where a paginated list import finds its items and the next page's cursor.

#include <optional>
#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kNoMethodPaginates = "no catalog method paginates";
}  // namespace message

// "pages" is given exactly when some catalog method paginates, and holds a cursor
// pointer when some method pages by cursor. Its faults are reported under "/pages".
Checked<std::optional<DeclaredPages>> check_pages(std::optional<platform::json::Value> pages,
                                                  const std::vector<IntegrationMethod>& methods);

}  // namespace korvela::catalog::checks

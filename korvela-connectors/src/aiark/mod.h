#pragma once

// The hooks of the aiark provider module: the bodies of the two page-numbered
// searches (the filter objects sent as given, the page counted from 0, at most 100
// rows a page and 10,000 rows a search), the end of a search's import, and the
// code of a plan without API access. The lookups send their declared body fields.
//
// Hooks only read what they are given. A search input that cannot be sent is
// BadValue "aiark search input", or, without any filter, BadValue naming the
// search's first filter key.
//
//   auto body = request_body("search_people", input);  // {"contact": {...}, "page": 0, "size": 100}

#include <cstdint>
#include <optional>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::aiark {

inline constexpr std::string_view kSearchInputRefused = "aiark search input";
inline constexpr std::string_view kPlanWithoutApiAccess = "plan_without_api_access";

// The most bytes of a search's call input, written as compact JSON.
inline constexpr std::size_t kMaxSearchInputBytes = 32768;
// The most rows of a page, and of a whole search.
inline constexpr std::int64_t kMaxPageSize = 100;
inline constexpr std::int64_t kMaxSearchRows = 10000;

// The body of a search; NotHandled for the lookups and any other id.
kit::HookOutcome<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);

// A whole number at the key: the default when absent or null; a JSON whole number,
// or a text holding a signed decimal integer. BadValue "aiark search input" for
// anything else.
platform::Result<std::int64_t, catalog::IntegrationError> read_search_number(const platform::json::Value& input,
                                                                             std::string_view key,
                                                                             std::int64_t fallback);

// The end of a search's import: on its last or an empty page, or when the next page
// would pass the 10,000-row cap. NotHandled otherwise, and for every kind but page.
kit::HookOutcome<kit::NextPage> pages(kit::PagingKind kind, const kit::PageState& state,
                                      const platform::json::Value& answer);

// "plan_without_api_access" for a 403 that says the plan has no API access.
std::optional<std::string_view> error_code(std::uint16_t status, const platform::json::Value& answer);

// Puts the module's hooks into aiark's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::aiark

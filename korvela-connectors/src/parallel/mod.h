#pragma once

// The hooks of the parallel provider module: the body of one web search (the
// row's queries one per line, the depth checked, the number of results capped) and
// its answer, which is also its answer check (an error answer or one without a
// results list is refused; every excerpt is cut to a fixed size).
//
// Both only read what they are given; what they return owns its texts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::parallel {

// The most bytes an excerpt keeps.
inline constexpr std::size_t kExcerptLimit = 4'000;
// The most results a search asks for, and what it asks for without a usable number.
inline constexpr std::uint64_t kMostResults = 10;

// {"search_queries", "objective", "mode", "max_chars_total", "advanced_settings":
// {"max_results"}}, the optional members only when given. BadValue naming
// "search_queries" without a query, "mode" for a depth that is not one of its
// choices. The method is not looked at.
platform::Result<platform::json::Value, catalog::IntegrationError> request_body(std::string_view method,
                                                                                const platform::json::Value& input);

// The list of result pages: each page's "url", "title", "publish_date" and
// "excerpts" (texts cut by cut_excerpt). BadValue "parallel response" for an answer
// that is no object with a "results" list, or that says it is an error.
platform::Result<platform::json::Value, catalog::IntegrationError> answer(const platform::json::Value& answer);

// The text's longest prefix of whole characters within kExcerptLimit bytes.
std::string_view cut_excerpt(std::string_view text);

// Puts the module's hooks into parallel's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::parallel

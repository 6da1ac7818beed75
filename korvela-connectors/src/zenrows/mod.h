#pragma once

// The hooks of the zenrows provider module: the page fetch's input check, which
// guards the page URL and holds the provider's rules between its options, and the
// answer of "scrape", whose page text is cut to a fixed size. The request itself is
// built from the declaration (every input goes into the query).
//
// The hooks only read the call input or the answer they are given. Refusals are
// BadValue naming the input at fault; the URL guard's own refusal is passed on.

#include <cstddef>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::zenrows {

using Status = platform::Status<catalog::IntegrationError>;

// The most bytes of page text that a "scrape" answer keeps.
inline constexpr std::size_t kContentLimit = 50'000;
// The most bytes of a "css_extractor" text, trimmed.
inline constexpr std::size_t kCssExtractorLimit = 4'000;

// Whether an option is set: JSON true, or a text that, trimmed, is "true" in any
// letter case. Anything else is not set.
bool input_flag(const platform::json::Value& input, std::string_view option);

// "page_data": "outputs" is "*" or a comma list of the names of the page's lists.
Status check_outputs(const platform::json::Value& input);

// "extract_css": "css_extractor" is the JSON text of a non-empty object from
// non-blank names to non-blank selectors, at most kCssExtractorLimit bytes.
Status check_css_extractor(const platform::json::Value& input);

// The page URL through the outbound URL guard, then the options' rules in order,
// then the method's own input; the first failure is returned.
Status input_check(std::string_view method, const platform::json::Value& input);

// "scrape": {"content": the page text cut to kContentLimit bytes (or ""), "title":
// the trimmed title when it is a text}. Any other method: NotHandled.
kit::HookOutcome<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);

// Puts the module's hooks into zenrows's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::zenrows

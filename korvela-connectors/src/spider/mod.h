#pragma once

// The hooks of the spider provider module: the fetch options' check, the request
// body (the page URL through the outbound URL guard, then the options), the answer
// check (an empty answer, a page error or a page status outside 2xx is refused) and
// the answer (the first page, its content cut to a fixed size).
//
// The operations themselves read "url" and guard it before the input check runs
// (the kit's guarded URL input), so the check here reads only the options. The
// hooks only read what they are given; texts they keep are views into the input.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::spider {

using Status = platform::Status<catalog::IntegrationError>;

// The most bytes of page content that the answer keeps.
inline constexpr std::size_t kContentLimit = 50'000;

// The options of one fetch, as trimmed views into the call input or fixed texts.
struct Options {
  std::optional<std::string_view> request;  // the fetch mode; none for "smart"
  std::optional<std::string_view> proxy;    // the proxy pool
  std::string_view return_format;           // "markdown" when none is chosen
};

// "request", "proxy" and "return_format", each one of its choices exactly (letter
// case counts); an absent, non-text or blank option is not chosen. BadValue names
// the first option at fault.
platform::Result<Options, catalog::IntegrationError> read_options(const platform::json::Value& input);

// The options' check, run after the operation has guarded "url".
Status input_check(const platform::json::Value& input);

// {"url", "request", "proxy", "return_format"}: "url" read and guarded, then the
// options; the first error is returned. The method is not looked at.
platform::Result<platform::json::Value, catalog::IntegrationError> request_body(std::string_view method,
                                                                                const platform::json::Value& input);

// A list of at least one page, whose first page, when an object, has no error text
// and no numeric status outside 200 to 299; else UnusableAnswer 7. The status of
// the exchange is not looked at.
Status answer_check(std::string_view method, std::uint16_t status, const platform::json::Value& answer);

// The first page's "url", "status" and "content" (cut to kContentLimit bytes, or
// ""); NotHandled for an answer that is no list of at least one page.
kit::HookOutcome<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);

// Puts the module's hooks into spider's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::spider

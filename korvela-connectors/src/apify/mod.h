#pragma once

// The hooks of the apify provider module: the input check of "maps_search" and the
// request body of "website_contacts", which bound each run by the Actor's own
// limits and share one bounded-integer reader. The other bodies come from the
// declared fields; apify's 408 rule and error message are the kit's own.
//
// Both hooks only read the call input. Refusals are BadValue naming the input.

#include <cstdint>
#include <optional>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::apify {

// A whole number from 1 to `max` at the key: a JSON integer, a finite whole number
// of at most 2^53, or a signed decimal text (trimmed). None when the input is no
// object or the key is absent, null or a blank text; BadValue naming the key for
// any other value. The error keeps the key as a view: pass a text that lives for
// the process.
platform::Result<std::optional<std::int64_t>, catalog::IntegrationError> read_bounded_integer(
    const platform::json::Value& input, std::string_view key, std::int64_t max);

// "maps_search": one to three search terms (a list's non-blank texts, or a text's
// non-blank comma pieces) and a "max_places" from 1 to 50. Other methods pass.
platform::Status<catalog::IntegrationError> input_check(std::string_view method, const platform::json::Value& input);

// "website_contacts": the Actor's input for one site, its pages bounded by
// "max_pages" (1 to 20, 5 when not given). Other methods: NotHandled.
kit::HookOutcome<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);

// Puts the module's hooks into apify's record; the kit's fixed data and error rules
// stay.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::apify

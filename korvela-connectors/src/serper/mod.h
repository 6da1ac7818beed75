#pragma once

// The hooks of the serper provider module: web, map and review searches.
//
// Every request gets its body here, every list import's next page is decided
// here, and every answer is shaped here. The call inputs and answers are only
// read; every body and result owns its texts. Failures are BadValue with one of
// the fixed texts below, or the kit's paging and input texts ("q", "placeId",
// "list import page", "list import cursor").
//
//   auto body = serper::request_body("search", input);   // {"q":"...","num":10}
//   auto next = serper::pages(kit::PagingKind::page, state, answer);

#include <optional>
#include <span>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::serper {

inline constexpr std::string_view kSerperOperation = "serper operation";
inline constexpr std::string_view kSerperPageToken = "serper page token";
inline constexpr std::string_view kSerperPaginationResponse = "serper pagination response";
inline constexpr std::string_view kSerperPaginationModel = "serper pagination model";

// The body of one of the six methods, always an object: the required query
// ("q") or place ("placeId"), trimmed, then the method's optional inputs as
// given. "limit" is held at 500; "reviews" sends its import cursor as
// "nextPageToken". BadValue "serper operation" for any other method.
platform::Result<platform::json::Value, catalog::IntegrationError> request_body(std::string_view method,
                                                                                 const platform::json::Value& input);

// Appends each listed key's value, copied whole, that the input object holds and
// that is neither null nor a blank text; the keys keep the list's order.
void copy_input_fields(const platform::json::Value& input, std::span<const std::string_view> keys,
                       platform::json::Object& body);

// The next page of a list import: page numbers for the web and map searches,
// the answer's "nextPageToken" for reviews; always a decision, never the
// declared paging.
platform::Result<kit::NextPage, catalog::IntegrationError> pages(kit::PagingKind kind, const kit::PageState& state,
                                                                 const platform::json::Value& answer);

// The result of one of the six methods, starting with "provider" and
// "operation"; none (the declared outputs then map the answer) for another method.
// Never fails: an answer of an unexpected shape gives empty lists or fewer members.
std::optional<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);

// A review reduced to "rating", "snippet" (else its "text"), "isoDate" and
// "author" (the user's name, else its "author"), each only when present; a review
// that is no object gives an empty row.
platform::json::Object review_row(const platform::json::Value& review);

// Puts the module's hooks into serper's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::serper

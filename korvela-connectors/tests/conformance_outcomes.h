#pragma once

// The outcomes of provider operations written as JSON values, the form in which
// the conformance case files expect them, so that an expectation and an outcome
// compare as compact JSON text and their first difference can be named.
//
//   ok                "ok"
//   an error          {"error": {"kind": "BadValue", "text": "url"}}
//   a request         {"verb": "POST", "url": "...", "headers": [["Content-Type", "application/json"]],
//                      "body": {...}}   (no "body" when it has none; "timeout_ms" only when set)
//   a page state      {"page": 2}, {"cursor": "c_1"}, {"offset": 25, "limit": 25}
//   an import's end   "end"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::conformance {

using platform::json::Value;

inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kEnd = "end";

// The name of an error's kind, as the case files write it ("BadValue").
std::string_view kind_name(catalog::IntegrationErrorKind kind);

// {"error": {"kind": ..., and the payload's members}}.
Value error_value(const catalog::IntegrationError& error);
// Whether a value is written in the error form.
bool is_error_value(const Value& value);

Value status_value(const platform::Status<catalog::IntegrationError>& status);
Value request_value(const kit::ProviderRequest& request);
Value state_value(const kit::PageState& state);
Value next_page_value(const platform::Result<kit::NextPage, catalog::IntegrationError>& next);

// A page state written in its form; none for any other value.
std::optional<kit::PageState> read_state(const Value& value);
// A paging kind by name ("none", "cursor", "page", "offset").
std::optional<kit::PagingKind> read_paging_kind(const Value& value);

// An error that a scripted transport gives: the kinds without data, and Message
// with its "text". None for any other form.
std::optional<catalog::IntegrationError> read_transport_error(const Value& value);

// Whether any text in the value, a member name included, holds the needle.
bool mentions(const Value& value, std::string_view needle);

// The first place where the outcome differs from the expectation, walking both in
// document order (member order counts, numbers compare by their written text);
// none when their compact texts are equal. An absent outcome differs from every
// expectation.
std::optional<std::string> first_difference(const Value& expected, const Value* actual);

}  // namespace korvela::connectors::conformance

#pragma once

// instantly's call-input readers, the per-method input checks and the request
// bodies built from a call input.
//
// A call input is a JSON value lent by the caller, as a rule an object keyed by the
// declared input keys; nothing here changes it, and an input that is no object
// reads as one without members. Texts are trimmed of Unicode White_Space; a blank
// text counts as none. Every failure is BadValue naming the input key at fault (or
// "instantly operation" for a method id the module does not serve), and the first
// failure wins. Keys are passed as texts that live for the process, since an error
// keeps them.
//
//   auto body = input::build_body("lead_find", input);
//   if (!body) return fail(std::move(body).error());

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::instantly::input {

using Json = platform::json::Value;
using Error = catalog::IntegrationError;
template <class T>
using Result = platform::Result<T, Error>;
using Status = platform::Status<Error>;

inline constexpr catalog::FixedText kInstantlyOperation = "instantly operation";

// The allowed values of "status" and "exclude_status" of the list methods, and of
// "enrichment_status" of lead_find.
inline constexpr std::array<std::int64_t, 8> kCampaignStatuses = {-99, -1, -2, 0, 1, 2, 3, 4};
inline constexpr std::array<std::int64_t, 4> kLeadEnrichmentStatuses = {1, -1, 11, -2};

// The trimmed text of the member when it is a string that is not blank, as a view
// into the input.
std::optional<std::string_view> read_text(const Json& input, std::string_view key);
// "campaign_id", else "campaign".
std::optional<std::string_view> read_campaign_id(const Json& input);
// "cursor", else "starting_after".
std::optional<std::string_view> read_cursor(const Json& input);

// The page size "limit", 1 to 100: a number written as digits, or a string whose
// trimmed text is digits (a leading "+" allowed). None when "limit" is absent or
// neither a number nor a string; BadValue "limit" for anything else.
Result<std::optional<std::uint64_t>> read_limit(const Json& input);

// An integer from -4 to 4, as a JSON number; BadValue naming the key otherwise,
// null included. An integer is a number written as a signed decimal integer, or a
// string whose trimmed text is one, fitting 64 bits.
Result<Json> read_interest_status(const Json& value, catalog::FixedText key);
// An integer equal to one of the allowed values, as a JSON number.
Result<Json> read_allowed_integer(const Json& value, std::span<const std::int64_t> allowed, catalog::FixedText key);

// A copy of an object of at most 100 members whose names are 1 to 64 bytes
// without control characters and whose values are null, booleans, numbers or
// strings of at most 4096 bytes; BadValue naming the key otherwise.
Result<Json> read_custom_variables(const Json& value, catalog::FixedText key);

// The key's required text must be 1 to 128 ASCII letters, digits, "_" or "-".
// The error of the required text itself is passed on unchanged.
Status require_id(const Json& input, catalog::FixedText key);

// A boolean, or a string whose trimmed text is exactly "true" or "false".
std::optional<bool> read_flag(const Json& value);

// The trimmed texts of an array of `min_size` to `max_size` strings that are not
// blank, in order; none for anything else.
std::optional<platform::json::Array> read_text_list(const Json& value, std::size_t min_size, std::size_t max_size);

// Sets the key to a copy of the text; does nothing without one. A key already
// set keeps its place and takes the new text.
void put_text(platform::json::Object& body, std::string_view key, std::optional<std::string_view> text);
// Copies the key's flag (read_flag) when the input has the key; BadValue naming
// the key for any value that is not one, null included.
Status put_bool(platform::json::Object& body, catalog::FixedText key, const Json& input);

// put_text of each key's read_text, and put_bool of each key, in order.
void put_texts(platform::json::Object& body, std::span<const std::string_view> keys, const Json& input);
Status put_bools(platform::json::Object& body, std::span<const std::string_view> keys, const Json& input);
// A lead's "lt_interest_status" (read_interest_status) and "custom_variables"
// (read_custom_variables), each whenever the source has the key.
Status put_status_and_variables(platform::json::Object& body, const Json& source);

// The request body of every method but the three list methods.
Result<Json> build_body(std::string_view method, const Json& input);

// The per-method checks of a call input: for lead_find and campaign_create their
// body is built and dropped, so the body's rules are their checks.
Status check_fields(std::string_view method, const Json& input);

}  // namespace korvela::connectors::instantly::input

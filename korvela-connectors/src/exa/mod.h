#pragma once

// The hooks of the exa provider module: web answers, page contents and web
// searches.
//
// Every request body is built here from the call input: texts trimmed, choices
// fixed, numbers bounded with defaults and caps, lists from lists or from text,
// one page address under fixed rules, an upper-case country code, an answer
// schema. An input that is absent, null or blank is left out. Every answer is
// checked and shaped here too: the texts it keeps are cut to byte limits without
// splitting a character. Inputs and answers are only read; every body and result
// owns its texts.
//
// Failures are BadValue with one fixed text: the input key at fault ("query",
// "url", "numResults", ...), "exa operation" for a method the module does not
// serve, or "exa response" for an answer without what its method needs. Keys
// handed to the readers below end up in their errors as views, so they must live
// for the process (literals).
//
//   auto body = exa::request_body("search", input);  // {"query":"...","numResults":10}
//   auto row = exa::answer("contents", answer);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::exa {

inline constexpr std::string_view kExaOperation = "exa operation";
inline constexpr std::string_view kExaResponse = "exa response";

template <class T>
using Read = platform::Result<T, catalog::IntegrationError>;

// The body of "answer", "contents" or "search", always an object; the first
// input at fault ends it.
Read<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);

// A whole number from minimum to maximum: a JSON number written as a decimal
// integer (not 20.0, not 2e4), or a text that, trimmed, is one with an optional
// sign. None for absent, null and a blank text; BadValue naming the key for
// anything else.
Read<std::optional<std::int64_t>> integer_field(const platform::json::Value& input, std::string_view key,
                                                std::int64_t minimum, std::int64_t maximum);

// Texts from a list of texts, or from one text split at every "," and line feed;
// each trimmed, blank ones dropped, order and repeats kept. At most `most` items
// of at most 2048 bytes each, else BadValue naming the key; none when nothing is
// left.
Read<std::optional<platform::json::Array>> text_list_field(const platform::json::Value& input, std::string_view key,
                                                           std::size_t most);

// Appends "userLocation", two ASCII letters upper-cased, unless it is absent,
// null or blank; BadValue "userLocation" for anything else.
platform::Status<catalog::IntegrationError> user_location_field(const platform::json::Value& input,
                                                                platform::json::Object& body);

// A boolean, or a text reading "true" or "false" in any ASCII case; none for
// absent, null or blank; BadValue "moderation" otherwise.
Read<std::optional<bool>> moderation_field(const platform::json::Value& input);

// The answer schema under "schema" (unless that is absent or null) or else
// "outputSchema": an object, or a text holding one; none for absent, null or
// blank; BadValue naming the key read otherwise.
Read<std::optional<platform::json::Value>> output_schema_field(const platform::json::Value& input);

// The result of a method's answer: "answer" with its "sources", the "results"
// of a search, the first page (or the first failure) of a contents call.
Read<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);

// Appends the source's text under the key, cut to at most `limit` bytes on a
// character boundary, when the source holds the key as a text.
void copy_capped_text(const platform::json::Value& source, std::string_view key, std::size_t limit,
                      platform::json::Object& target);

// One search result's "url", "title", "publishedDate", "author" and "score": texts
// cut to 2048 bytes, numbers and nulls as they stand, other values left out.
platform::json::Object search_result_item(const platform::json::Value& result);

// One subpage's "url", "title" and "text" (cut to 2048, 2048 and 8000 bytes).
platform::json::Object subpage_item(const platform::json::Value& subpage);

// The first status entry whose "status" is the text "error"; null when none is.
const platform::json::Value* status_entry(const platform::json::Array& statuses);

// Puts the module's hooks into exa's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::exa

#pragma once

// The hooks of the anthropic provider module: "generate" and "extract" through
// the provider's messages endpoint.
//
// The input check and the body read the call input ("model", "input",
// "web_search", "max_searches", "max_tokens", "system", "temperature" and, for
// "extract", "schema"); the answer makes the provider's answer into an AI answer
// ("json", "text", "output", "sources", then usage and cost), and the extract
// answer holds its "json" to the column's schema. None of them declines, and
// every error is the first one found. The fixed "anthropic-version" header is the
// kit's data.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::anthropic {

using Json = platform::json::Value;

// Puts the module's hooks into anthropic's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

// "model", "web_search", "max_searches" (whether web search is on or not), then
// "input" and, for "extract", "schema". MethodNotHandled for another method.
kit::HookOutcome<platform::Done> input_check(std::string_view method, const Json& input);

// The messages body: "model", "max_tokens", "messages", "system", "temperature",
// then "output_config" (a schema, no web search) or "tools" (web search).
kit::HookOutcome<Json> request_body(std::string_view method, const Json& input);

// The AI answer of a finished turn; UnusableAnswer 6 for a turn cut off at the
// token limit, 7 for every other answer that cannot be used.
kit::HookOutcome<Json> answer(const Json& answer);

// The answer, held to the call input's schema for "extract".
kit::HookOutcome<Json> extract_answer(std::string_view method, std::uint16_t status, const Json& answer,
                                      const Json& input);

// The number of web searches allowed: 3 when absent, null or blank, else a whole
// number 1 to 5 given as a number or a text; BadValue "max_searches" otherwise.
platform::Result<std::uint64_t, catalog::IntegrationError> read_max_searches(const Json& input);

// The position of the last content block that is not an object of "type" "text".
std::optional<std::size_t> last_non_text_block(const platform::json::Array& content);

}  // namespace korvela::connectors::anthropic

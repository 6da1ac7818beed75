#pragma once

// The hooks of the openai provider module: "generate" and "extract" through the
// provider's responses endpoint.
//
// The input check and the body read the call input ("model", "input",
// "web_search" and, for "extract", "schema", sent as a strict JSON-schema text
// format); the answer makes the provider's response into an AI answer ("text",
// "json", "sources", usage and cost, then "provider" and "operation"), and the
// extract answer holds its "json" to the column's schema. None of them declines,
// and every error is the first one found. The stored omissions and normalised
// keys of the provider are the kit's data.

#include <cstdint>
#include <string_view>

#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "korvela-connectors/src/ai_answer/sources.h"
#include "korvela-connectors/src/ai_answer/token_usage.h"
#include "platform/json/value.h"

namespace korvela::connectors::openai {

using Json = platform::json::Value;

// Puts the module's hooks into openai's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

// "model", "input", "web_search", then "schema" for "extract"; any method passes.
kit::HookOutcome<platform::Done> input_check(std::string_view method, const Json& input);

// The responses body: "model", "input", "text" (extract with a schema), then
// "tools" and "include" (web search). MethodNotHandled for a method other than
// "generate" and "extract".
kit::HookOutcome<Json> request_body(std::string_view method, const Json& input);

// The AI answer of a completed response.
kit::HookOutcome<Json> answer(std::string_view method, const Json& answer);

// The answer, held to the call input's schema for "extract".
kit::HookOutcome<Json> extract_answer(std::string_view method, std::uint16_t status, const Json& answer,
                                      const Json& input);

// Whether an item of the response's output (not inside a message) is a refusal.
bool has_refusal(const platform::json::Array& output);

// One for each item of the output that is a web search call.
std::uint64_t count_web_search_calls(const platform::json::Array& output);

// The counts of the response's usage object; the web searches are counted in the
// response's output.
ai_answer::TokenUsage read_usage(const Json& response, const Json& usage);

// The URL citations of the output's messages, then each web search call's own URL
// and the URLs of its sources.
ai_answer::SourceList collect_sources(const Json& response);

}  // namespace korvela::connectors::openai

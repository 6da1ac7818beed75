#pragma once

// The token usage of an AI answer and its estimated cost, written into the answer.

#include <cstdint>
#include <optional>
#include <string_view>

#include "korvela-connectors/src/ai_answer/token_usage.h"
#include "platform/json/value.h"

namespace korvela::connectors::ai_answer {

// The count at the JSON pointer when it is a number written as decimal digits
// that fit 64 bits unsigned; 0 for anything else (absent, a fraction, an
// exponent, a minus sign, too large).
std::uint64_t read_token_count(const platform::json::Value& value, std::string_view pointer);

// Appends "usage" (the counts, then "raw", the provider's own usage object, then
// "reasoning_tokens" when known) and, when the model is given and priced,
// "cost_usd" (null should the cost not be finite) and "cost_estimate": true.
void add_usage_and_cost(platform::json::Object& answer, std::string_view provider,
                        std::optional<std::string_view> model, const TokenUsage& usage, platform::json::Value raw);

}  // namespace korvela::connectors::ai_answer

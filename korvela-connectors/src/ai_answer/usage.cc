/*
 * Reads single token counts out of a provider's usage object and writes the collected counts, with
 * an estimated cost, into an answer. The usage is written first and in every case; the cost
 * follows only when the model is known and has a price, so an answer without "cost_usd" means that
 * no estimate was made.
 */
#include "korvela-connectors/src/ai_answer/usage.h"

#include <utility>

#include "korvela-connectors/src/ai_answer/cost.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "platform/json/pointer.h"

namespace korvela::connectors::ai_answer {

namespace {

using platform::json::Object;
using platform::json::Value;

Value usage_object(const TokenUsage& usage, Value raw) {
  Object object;
  object.append_new("input_tokens", usage.input_tokens);
  object.append_new("output_tokens", usage.output_tokens);
  object.append_new("cache_read_tokens", usage.cache_read_tokens);
  object.append_new("cache_write_tokens", usage.cache_write_tokens);
  object.append_new("web_search_requests", usage.web_search_requests);
  object.append_new("raw", std::move(raw));
  if (usage.reasoning_tokens) object.append_new("reasoning_tokens", *usage.reasoning_tokens);
  return object;
}

// of_double gives no number for a value that JSON cannot hold, and null then stands in its place.
Value cost_number(double cost) {
  auto number = platform::json::Number::of_double(cost);
  if (!number) return nullptr;
  return std::move(*number);
}

}  // namespace

std::uint64_t read_token_count(const Value& value, std::string_view pointer) {
  const Value* found = platform::json::resolve_pointer(value, pointer);
  const platform::json::Number* number = found != nullptr ? found->if_number() : nullptr;
  if (number == nullptr) return 0;
  // The number is read from its written form and not through a double, which would lose exactness
  // above 2^53. A count written as 1e3 therefore gives 0, not 1000.
  return read_u64_text(number->written()).value_or(0);
}

void add_usage_and_cost(Object& answer, std::string_view provider, std::optional<std::string_view> model,
                        const TokenUsage& usage, Value raw) {
  answer.set("usage", usage_object(usage, std::move(raw)));
  if (!model) return;
  const std::optional<double> cost = estimate_cost(provider, *model, usage);
  if (!cost) return;
  answer.set("cost_usd", cost_number(*cost));
  answer.set("cost_estimate", true);
}

}  // namespace korvela::connectors::ai_answer

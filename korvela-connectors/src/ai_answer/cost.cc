/*
 * Prices one answer by finding the first price row that fits, then adding a charge for each kind
 * of token and for web searches. The lookup comes first, so a model without a row gets no estimate
 * rather than a cost of zero. Cached tokens are taken out of the input count before pricing, as
 * they have rates of their own.
 */
#include "korvela-connectors/src/ai_answer/cost.h"

#include "korvela-connectors/src/ai_answer/price_table.h"
#include "platform/text/decimal.h"

namespace korvela::connectors::ai_answer {

namespace {

constexpr std::string_view kDatedSuffix = "-20";
constexpr double kMillion = 1000000.0;

// "gpt-5-2025-08-07" leaves "-2025-08-07" after "gpt-5" and fits that row; "gpt-5-mini" leaves
// "-mini" and does not.
bool prices_model(const ModelPrice& row, std::string_view model) {
  if (model == row.model) return true;
  return model.starts_with(row.model) && model.substr(row.model.size()).starts_with(kDatedSuffix);
}

const ModelPrice* find_price(std::string_view provider, std::string_view model) {
  for (const ModelPrice& row : price_table()) {
    if (row.provider == provider && prices_model(row, model)) return &row;
  }
  return nullptr;
}

std::uint64_t minus_at_least_zero(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

double token_term(std::uint64_t count, double price_per_million) {
  return static_cast<double>(count) * price_per_million / kMillion;
}

}  // namespace

std::optional<double> estimate_cost(std::string_view provider, std::string_view model, const TokenUsage& usage) {
  const ModelPrice* row = find_price(provider, model);
  if (row == nullptr) return std::nullopt;
  // 1000 input tokens with 600 read from the cache and 100 written to it leave 300 at the input
  // price. Cached counts above the input count give 0 instead of wrapping.
  const std::uint64_t uncached =
      minus_at_least_zero(minus_at_least_zero(usage.input_tokens, usage.cache_read_tokens), usage.cache_write_tokens);
  double sum = token_term(uncached, row->input);
  sum += token_term(usage.cache_read_tokens, row->cache_read);
  sum += token_term(usage.cache_write_tokens, row->cache_write);
  sum += token_term(usage.output_tokens, row->output);
  sum += static_cast<double>(usage.web_search_requests) * row->web_search;
  return platform::text::round_half_away_from_zero(sum * kMillion) / kMillion;
}

}  // namespace korvela::connectors::ai_answer

// The price table, the cost estimate and the usage written into an AI answer.

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-connectors/src/ai_answer/cost.h"
#include "korvela-connectors/src/ai_answer/price_table.h"
#include "korvela-connectors/src/ai_answer/usage.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors::ai_answer {
namespace {

using platform::json::Object;
using platform::json::Value;
using testing::parse;

// Builds the counts in the order input, output, cache read, cache write, web search. Reasoning
// tokens are no parameter and stay unset; a test that needs them sets the field itself.
TokenUsage usage(std::uint64_t input, std::uint64_t output, std::uint64_t cache_read = 0,
                 std::uint64_t cache_write = 0, std::uint64_t web_search = 0) {
  TokenUsage u;
  u.input_tokens = input;
  u.output_tokens = output;
  u.cache_read_tokens = cache_read;
  u.cache_write_tokens = cache_write;
  u.web_search_requests = web_search;
  return u;
}

TEST(PriceTable, EveryRowPricesItsModel) {
  // Each kind of count gets its own multiple, so a price in the wrong column shows.
  const TokenUsage counts = usage(6000000, 4000000, 2000000, 3000000, 5);
  struct Case {
    std::string_view provider;
    std::string_view model;
    double cost;
  };
  // The rows stand in the table's own order, so a new price needs its case at the same position.
  // For claude-sonnet-4-5 the 6M input tokens include 5M cached ones, which leaves 1M at 3 dollars
  // a million. With 4M output at 15, 2M cache reads at 0.3, 3M cache writes at 3.75 and five
  // searches at 0.01, that is 3 + 60 + 0.6 + 11.25 + 0.05 = 74.9.
  const Case cases[] = {
      {"openai", "gpt-5", 45.3},
      {"openai", "gpt-5-mini", 9.1},
      {"openai", "gpt-5-nano", 1.86},
      {"openai", "gpt-4.1-mini", 8.25},
      {"anthropic", "claude-sonnet-4-5", 74.9},
      {"anthropic", "claude-sonnet-4-6", 74.9},
      {"anthropic", "claude-haiku-4-5", 25.0},
      {"anthropic", "claude-opus-4-1", 374.3},
      {"anthropic", "claude-opus-4-5", 124.8},
  };
  // An assertion that ends the test, because the loop indexes the table by the number of cases and
  // would read past a shorter one.
  ASSERT_EQ(price_table().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.model));
    EXPECT_EQ(price_table()[i].provider, c.provider);
    EXPECT_EQ(price_table()[i].model, c.model);
    // The comparison of doubles is exact, with no tolerance, so an estimate that carries a summing
    // error fails.
    EXPECT_EQ(estimate_cost(c.provider, c.model, counts), c.cost);
  }
}

TEST(EstimateCost, PricesInWholeMillionths) {
  struct Case {
    std::string_view name;
    std::string_view provider;
    // A model matches its row by its exact name or by that name with a date suffix, of which a
    // start such as "-20" is enough. Other suffixes, letter case and blanks are not forgiven, and
    // "gpt-5-mini" must not fall to the shorter "gpt-5".
    std::string_view model;
    TokenUsage usage;
    // No value means that no price is known, which differs from a priced call that costs 0.0.
    std::optional<double> cost;
  };
  // In the first row 200 of the 1000 input tokens are cache reads: 800 at 0.25, 500 output at 2
  // and 200 at 0.025 dollars a million make 0.001205, and one search adds 0.01. When cached counts
  // exceed the input, the uncached part is zero and must not wrap below it: 300 reads at 0.025
  // make 7.5 millionths, rounded to 8.
  const Case cases[] = {
      {"every term", "openai", "gpt-5-mini", usage(1000, 500, 200, 0, 1), 0.011205},
      // The raw sum is 0.042124999999999996: it must round up to 0.042125.
      {"a sum just under a millionth's half", "anthropic", "claude-sonnet-4-5", usage(12000, 800, 10000, 1500, 2),
       0.042125},
      {"exactly half a millionth rounds up", "openai", "gpt-5-nano", usage(10, 0), 1e-6},
      {"less than half rounds to zero", "openai", "gpt-5-nano", usage(3, 0), 0.0},
      {"nothing used", "anthropic", "claude-opus-4-1", usage(0, 0), 0.0},
      {"cache reads above the input", "openai", "gpt-5-mini", usage(100, 0, 300), 8e-6},
      {"both caches above the input", "anthropic", "claude-sonnet-4-5", usage(1000, 0, 600, 600), 0.00243},
      {"a dated model", "openai", "gpt-5-2025-08-07", usage(1000000, 0), 1.25},
      {"the date prefix alone", "openai", "gpt-5-20", usage(1000000, 0), 1.25},
      {"a longer name has its own row", "openai", "gpt-5-mini", usage(1000000, 0), 0.25},
      {"a dated longer name", "openai", "gpt-5-mini-2025-08-07", usage(1000000, 0), 0.25},
      {"a dated anthropic model", "anthropic", "claude-haiku-4-5-20251001", usage(0, 1000000), 5.0},
      {"a suffix other than a date", "openai", "gpt-5-turbo", usage(1000, 0), std::nullopt},
      {"a dash alone", "openai", "gpt-5-", usage(1000, 0), std::nullopt},
      {"another case", "openai", "GPT-5", usage(1000, 0), std::nullopt},
      {"a trailing blank", "openai", "gpt-5 ", usage(1000, 0), std::nullopt},
      {"the other provider's model", "anthropic", "gpt-5", usage(1000, 0), std::nullopt},
      {"an unknown provider", "exa", "gpt-5", usage(1000, 0), std::nullopt},
      {"an unknown model", "anthropic", "claude-2", usage(1000, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(estimate_cost(c.provider, c.model, c.usage), c.cost);
  }
}

TEST(EstimateCost, LeavesReasoningTokensOut) {
  TokenUsage with_reasoning = usage(1000, 500, 200, 0, 1);
  // The other counts are those of the "every term" case, so the cost must stay the same. Charging
  // these 400 at the output price of 2 dollars a million would give 0.012005.
  with_reasoning.reasoning_tokens = 400;
  EXPECT_EQ(estimate_cost("openai", "gpt-5-mini", with_reasoning), 0.011205);
}

TEST(AddUsageAndCost, AppendsUsageThenTheCost) {
  // The number 1.50 and the key order "b" before "a" show whether the raw usage is written back
  // unchanged, neither reformatted nor sorted.
  constexpr std::string_view kRaw = R"({"input_tokens":1000,"rate":1.50,"nested":{"b":1,"a":2}})";
  struct Case {
    std::string_view name;
    std::string_view provider;
    std::optional<std::string_view> model;
    TokenUsage usage;
    std::string_view tail;  // what follows "raw" in the answer
  };
  TokenUsage reasoning = usage(1000, 500, 200, 0, 1);
  // Zero is set on purpose: a reported zero is written, while an unset count leaves the member
  // out.
  reasoning.reasoning_tokens = 0;
  // Each tail starts where "raw" ends, so its first brace closes "usage" unless reasoning tokens
  // come before it. Without a price the answer ends in "}}", with neither cost member.
  const Case cases[] = {
      {"priced", "openai", "gpt-5-mini", usage(1000, 500, 200, 0, 1),
       R"(},"cost_usd":0.011205,"cost_estimate":true})"},
      {"reasoning tokens after raw", "openai", "gpt-5-mini", reasoning,
       R"(,"reasoning_tokens":0},"cost_usd":0.011205,"cost_estimate":true})"},
      {"one millionth", "openai", "gpt-5-nano", usage(10, 0), R"(},"cost_usd":1e-6,"cost_estimate":true})"},
      {"no cost is still written", "openai", "gpt-5-nano", usage(3, 0),
       R"(},"cost_usd":0.0,"cost_estimate":true})"},
      {"a whole cost", "openai", "gpt-5", usage(80000000, 0), R"(},"cost_usd":100.0,"cost_estimate":true})"},
      {"unknown model", "anthropic", "claude-2", usage(1000, 500, 200, 0, 1), "}}"},
      {"no model", "openai", std::nullopt, usage(1000, 500, 200, 0, 1), "}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    Object answer;
    // A member already present shows that the usage is appended after it and leaves it alone.
    answer.append_new("text", "hi");
    add_usage_and_cost(answer, c.provider, c.model, c.usage, parse(kRaw));
    const TokenUsage& u = c.usage;
    const std::string counts = "{\"text\":\"hi\",\"usage\":{\"input_tokens\":" + std::to_string(u.input_tokens) +
                               ",\"output_tokens\":" + std::to_string(u.output_tokens) +
                               ",\"cache_read_tokens\":" + std::to_string(u.cache_read_tokens) +
                               ",\"cache_write_tokens\":" + std::to_string(u.cache_write_tokens) +
                               ",\"web_search_requests\":" + std::to_string(u.web_search_requests) + ",\"raw\":";
    EXPECT_EQ(platform::json::write_compact(Value(std::move(answer))), counts + std::string(kRaw) + std::string(c.tail));
  }
}

TEST(AddUsageAndCost, WritesCountsBeyondDoublePrecisionExactly) {
  Object answer;
  // The first count is the largest 64-bit value. The second is 2^53 + 1, which a double can't hold
  // and would turn into 9007199254740992. A null raw usage is still written, as "raw":null.
  add_usage_and_cost(answer, "openai", std::nullopt, usage(18446744073709551615u, 9007199254740993u), Value(nullptr));
  EXPECT_EQ(platform::json::write_compact(Value(std::move(answer))),
            R"({"usage":{"input_tokens":18446744073709551615,"output_tokens":9007199254740993,)"
            R"("cache_read_tokens":0,"cache_write_tokens":0,"web_search_requests":0,"raw":null}})");
}

}  // namespace
}  // namespace korvela::connectors::ai_answer

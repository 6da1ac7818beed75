/*
 * Holds the prices as a compile-time array and hands out a view of it, which stays valid for the
 * whole run.
 */
#include "korvela-connectors/src/ai_answer/price_table.h"

#include <array>

namespace korvela::connectors::ai_answer {

namespace {

// The size must equal the number of rows: a larger one would leave blank rows at the end, and a
// smaller one does not compile.
constexpr std::array<ModelPrice, 9> kPriceTable = {{
    {"openai", "gpt-5", 1.25, 0.125, 1.25, 10.0, 0.01},
    {"openai", "gpt-5-mini", 0.25, 0.025, 0.25, 2.0, 0.01},
    {"openai", "gpt-5-nano", 0.05, 0.005, 0.05, 0.4, 0.01},
    {"openai", "gpt-4.1-mini", 0.4, 0.1, 0.4, 1.6, 0.01},
    {"anthropic", "claude-sonnet-4-5", 3.0, 0.3, 3.75, 15.0, 0.01},
    {"anthropic", "claude-sonnet-4-6", 3.0, 0.3, 3.75, 15.0, 0.01},
    {"anthropic", "claude-haiku-4-5", 1.0, 0.1, 1.25, 5.0, 0.01},
    {"anthropic", "claude-opus-4-1", 15.0, 1.5, 18.75, 75.0, 0.01},
    {"anthropic", "claude-opus-4-5", 5.0, 0.5, 6.25, 25.0, 0.01},
}};

}  // namespace

std::span<const ModelPrice> price_table() { return kPriceTable; }

}  // namespace korvela::connectors::ai_answer

#pragma once

// The estimated cost of one AI answer, from its token counts and the price table.

#include <optional>
#include <string_view>

#include "korvela-connectors/src/ai_answer/token_usage.h"

namespace korvela::connectors::ai_answer {

// US dollars in whole millionths, priced by the first row of the provider whose
// model is the given name or a dated version of it (the name, "-20", then
// anything). None when no row fits.
//
// The file is built without contracting multiplications and additions into fused
// ones: a fused step rounds once instead of twice, which can move a sum lying at
// the rounding edge to the other millionth.
std::optional<double> estimate_cost(std::string_view provider, std::string_view model, const TokenUsage& usage);

}  // namespace korvela::connectors::ai_answer

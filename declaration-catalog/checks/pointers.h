#pragma once

// The small checks that several sections of a connector file share: JSON pointers
// into a provider's answer, rate limits and answer matches.

#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-model/rate_file.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kPointerStartsWithSlash = "a JSON pointer starts with `/`";
}  // namespace message

// A pointer names a part of an answer: it is not empty and starts with "/" (the
// whole answer is not a pointer a declaration may give).
Checked<std::string> check_json_pointer(std::string text, std::string_view at);

// Entry i at `at` + "/" + i; the first fault is the result.
Checked<std::vector<std::string>> check_pointer_list(std::vector<std::string> texts, std::string_view at);

// Each limit that is given is at least 1: requests_per_minute first, then window_ms.
Checked<model::RateFile> check_rate(model::RateFile rate, std::string_view at);

// A raw value read as a `Match`, whose "at" is a pointer; "equals" is any text.
Checked<Match> check_match(platform::json::Value value, std::string_view at);

}  // namespace korvela::catalog::checks

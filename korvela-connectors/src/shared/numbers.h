#pragma once

// Whole numbers read from texts and from numeric call inputs.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/json/value.h"

namespace korvela::connectors {

// Decimal digits with an optional leading "+", fitting 64 bits unsigned; none for
// anything else (no white space, no "-", no sign alone).
std::optional<std::uint64_t> read_u64_text(std::string_view text);

// Decimal digits with an optional leading "+" or "-", fitting 64 bits signed.
std::optional<std::int64_t> read_i64_text(std::string_view text);

// A JSON number's written text read exactly as a whole number below 2^64,
// whatever its form: digits, a fraction of zeros, an exponent (3.0, 1e1 and 1.5e1
// give 3, 10 and 15; 1e19 gives 10000000000000000000). None for a fraction left
// over (1.5, 10e-2), for any sign ("-0" too), past 18446744073709551615, and for a
// text that is no JSON number. Read from the digits, never through a double.
std::optional<std::uint64_t> read_whole_number_text(std::string_view text);

// A numeric call input: a JSON integer, a finite whole number of at most 2^53 in
// magnitude, or a text that, trimmed, is a signed decimal integer. None for any
// other value; a caller that treats absent, null or blank values differently
// tests them first.
std::optional<std::int64_t> read_numeric_input(const platform::json::Value& value);

}  // namespace korvela::connectors

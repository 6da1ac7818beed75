#pragma once

// Decimal text of numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvela::platform::text {

void append_decimal(std::string& out, std::uint64_t value);
void append_decimal(std::string& out, std::int64_t value);
std::string decimal(std::uint64_t value);
std::string decimal(std::int64_t value);

// The shortest text that reads back to the same double, without exponent and
// without a fraction part when the value is whole: 40, 12.5, 0.000001.
// Absent for a value that is not finite.
std::optional<std::string> shortest_plain_decimal(double value);
// The same text appended; false, with nothing appended, for a value that is not finite.
bool append_shortest_plain_decimal(std::string& out, double value);

// The same text for the double nearest to a JSON number written without exponent,
// made from its written digits alone: with at most 15 significant digits, the
// digits without leading and trailing zeros are that double's shortest ones (a
// decimal of 15 digits or fewer reads back from its double). False, with nothing
// appended, for any other text, whose double must be written instead.
bool append_shortest_plain_decimal_of_text(std::string& out, std::string_view json_number);

// The shortest text that reads back to the same double, as a JSON number made
// from a double: 100.0, 12.5, 0.00001, 1e-6, 1e16, 1.5e-7. Absent when not finite.
std::optional<std::string> shortest_json_decimal(double value);

// Reads a decimal number: an optional "+" or "-", digits with an optional "." and
// fraction (at least one digit in all), then an optional exponent ("e" or "E", an
// optional sign, digits). Gives the nearest double; a value beyond the range of a
// double gives an infinity, one too small for it a zero, each with the text's sign.
// Absent for any other text ("inf" and "nan" among them). Exponents of any length
// are read in one pass.
std::optional<double> read_decimal_double(std::string_view text);

// The nearest whole number, halves away from zero (0.5 gives 1, -2.5 gives -3).
double round_half_away_from_zero(double value);

}  // namespace korvela::platform::text

#pragma once

// Reading a call input through a method's declaration: its request fields and
// each value converted by its declared kind.

#include <cstdint>
#include <optional>

#include "platform/json/number.h"

namespace korvela::kit {

// A whole number as a signed 64-bit integer: the written text when it is one,
// else a finite whole double of magnitude at most 2^53; none otherwise.
std::optional<std::int64_t> integral_number(const platform::json::Number& number);

}  // namespace korvela::kit

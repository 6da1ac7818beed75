#include "korvela-connector-kit/src/integration/request_fields.h"

#include <cmath>

namespace korvela::kit {

namespace {

// 2^53: every whole double up to it is an exact integer.
constexpr double kLargestExactWhole = 9007199254740992.0;

}  // namespace

std::optional<std::int64_t> integral_number(const platform::json::Number& number) {
  if (auto exact = number.as_i64()) return exact;
  const double value = number.as_double();
  if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > kLargestExactWhole) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace korvela::kit

#pragma once

// The time zones a campaign's sending window may name: the provider's own list of
// 102 names, in its order. A name outside it is refused; names are compared byte
// for byte.

#include <array>
#include <string_view>

namespace korvela::connectors::instantly {

extern const std::array<std::string_view, 102> kTimeZones;

}  // namespace korvela::connectors::instantly

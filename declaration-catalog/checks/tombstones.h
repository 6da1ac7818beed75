#pragma once

// Removed methods. A removed method stays in the catalog, so what names it still
// reads; the tombstone says since when, why, and what to use instead.

#include <cstdint>
#include <string_view>

#include "declaration-catalog/declaration_checks.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kSayWhy = "say why it was removed";
}  // namespace message

// One entry of "tombstones", against the file's catalog methods and its version.
Checked<Tombstone> check_tombstone(platform::json::Value value, std::string_view at, const ProviderCatalogEntry& entry,
                                   std::uint32_t version);

}  // namespace korvela::catalog::checks

#pragma once

// The request by which a `fields` connection is tested.

#include <optional>
#include <string_view>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-catalog/placement_rules.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kTestRequired = "a fields connection names its connection test";
inline constexpr std::string_view kTestOnlyForFields = "only a fields connection names a test";
inline constexpr std::string_view kTestNeedsMethod = "a fields connection has a method to sign";
}  // namespace message

// A `fields` credential names its test and no other credential does. The test's
// path is a plain path whose placeholders path placements fill, and the test
// meets the placement rules of a method without inputs (faults at "/test").
Checked<std::optional<ConnectionTest>> check_connection_test(std::optional<platform::json::Value> test,
                                                             const ProviderCatalogEntry& entry);

}  // namespace korvela::catalog::checks

#pragma once

// The built-in providers as a caller reaches them: the catalog loaded once, then
// one registry for the test program.

#include <gtest/gtest.h>

#include <string_view>

#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"

namespace korvela::kit::testing {

inline const ProviderRegistry& builtin_registry() {
  static const ProviderRegistry registry = [] {
    EXPECT_TRUE(load_connector_catalog());
    return build_provider_registry(std::nullopt);
  }();
  return registry;
}

// The provider of a built-in id; a test that names another id fails.
inline const ProviderIntegration& builtin_provider(std::string_view id) {
  const ProviderRegistry& registry = builtin_registry();
  for (const ProviderRegistration& entry : registry.entries) {
    if (entry.id == id) return *entry.provider;
  }
  ADD_FAILURE() << "no built-in provider " << id;
  return *registry.entries.front().provider;
}

}  // namespace korvela::kit::testing

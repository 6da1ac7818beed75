#pragma once

// The provider registry: every provider's id paired with its provider object.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit {

struct ProviderRegistration {
  std::string_view id;  // a fixed text of the program
  std::shared_ptr<const ProviderIntegration> provider;
};

struct ProviderRegistry {
  std::vector<ProviderRegistration> entries;
};

// The 24 providers in the registry's order, each with its own instance holding
// its own copy of the override. Reads no declaration, checks nothing, never fails.
ProviderRegistry build_provider_registry(std::optional<std::string_view> base_url_override);

}  // namespace korvela::kit

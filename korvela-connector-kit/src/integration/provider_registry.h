#pragma once

// The provider registry: every provider's id paired with its provider object.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_integration.h"

namespace korvela::kit {

// The object behind one provider's interface.
class ProviderInstance final : public ProviderIntegration {
 public:
  explicit ProviderInstance(std::optional<std::string> base_url_override)
      : base_url_override_(std::move(base_url_override)) {}

  // Replaces the declared base URL when present; the caller's own setting, unchecked.
  const std::optional<std::string>& base_url_override() const { return base_url_override_; }

 private:
  std::optional<std::string> base_url_override_;
};

struct ProviderRegistration {
  std::string_view provider;  // a fixed text of the program
  std::shared_ptr<const ProviderIntegration> integration;
};

struct ProviderRegistry {
  std::vector<ProviderRegistration> entries;
};

// The 24 providers in the registry's order, each with its own instance holding
// its own copy of the override. Checks nothing; never fails.
ProviderRegistry build_provider_registry(std::optional<std::string_view> base_url_override);

}  // namespace korvela::kit

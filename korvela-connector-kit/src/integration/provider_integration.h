#pragma once

// The provider interface: what a caller of the integration runtime uses of one
// provider. Each provider's ProviderInstance implements it from its declaration.

namespace korvela::kit {

class ProviderIntegration {
 public:
  virtual ~ProviderIntegration() = default;

 protected:
  ProviderIntegration() = default;
  ProviderIntegration(const ProviderIntegration&) = default;
  ProviderIntegration& operator=(const ProviderIntegration&) = default;
};

}  // namespace korvela::kit

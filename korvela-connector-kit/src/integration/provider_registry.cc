/*
 * Pairs the id of each built-in definition with a new shared instance that points at that
 * definition, in the order of the list.
 */
#include "korvela-connector-kit/src/integration/provider_registry.h"

namespace korvela::kit {

ProviderRegistry build_provider_registry(std::optional<std::string_view> base_url_override) {
  const std::span<const ProviderDefinition> providers = builtin_providers();
  ProviderRegistry registry;
  registry.entries.reserve(providers.size());
  for (const ProviderDefinition& definition : providers) {
    // An absent override stays absent, while an empty one is passed on as present.
    std::optional<std::string> own_copy;
    if (base_url_override) own_copy.emplace(*base_url_override);
    registry.entries.push_back(
        {definition.id, std::make_shared<const ProviderInstance>(definition, std::move(own_copy))});
  }
  return registry;
}

}  // namespace korvela::kit

#include "korvela-connector-kit/src/integration/provider_registry.h"

#include <array>

namespace korvela::kit {

namespace {

// The registry's own order: the pack's, except that instantly follows icypeas.
constexpr std::array<std::string_view, 24> kRegistryOrder = {
    "leadmagic", "bounceban", "reoon",      "millionverifier", "findymail", "prospeo",
    "icypeas",   "instantly", "serper",     "blitz",           "emailbison", "anthropic",
    "openai",    "parallel",  "spider",     "smartlead",       "exa",       "leadocean",
    "theirstack", "apify",    "datagma",    "zenrows",         "aiark",     "adyntel",
};

}  // namespace

ProviderRegistry build_provider_registry(std::optional<std::string_view> base_url_override) {
  ProviderRegistry registry;
  registry.entries.reserve(kRegistryOrder.size());
  for (std::string_view provider : kRegistryOrder) {
    std::optional<std::string> own_copy;
    if (base_url_override) own_copy.emplace(*base_url_override);
    registry.entries.push_back({provider, std::make_shared<const ProviderInstance>(std::move(own_copy))});
  }
  return registry;
}

}  // namespace korvela::kit

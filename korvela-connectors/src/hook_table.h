#pragma once

// Where the provider modules' hooks enter the runtime. The kit calls
// `kit::fill_provider_hooks` once per built-in provider; its definition here
// looks the provider up in the table of hooked providers and lets that
// provider's module fill its slots. Programs that link
// `korvela_connector_hooks` run the providers with their hooks; the eight
// providers without hooks have no row and keep empty slots.

#include <span>
#include <string_view>

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors {

struct HookFiller {
  std::string_view provider;
  void (*fill)(kit::ProviderHooks& hooks);
};

// One row per provider that has hooks, in the registry's order.
std::span<const HookFiller> hook_fillers();

}  // namespace korvela::connectors

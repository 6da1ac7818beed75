#pragma once

// The hooks of the apify provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::apify {

// Puts the module's hooks into apify's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::apify

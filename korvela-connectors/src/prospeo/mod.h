#pragma once

// The hooks of the prospeo provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::prospeo {

// Puts the module's hooks into prospeo's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::prospeo

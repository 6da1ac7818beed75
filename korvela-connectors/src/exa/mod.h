#pragma once

// The hooks of the exa provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::exa {

// Puts the module's hooks into exa's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::exa

#pragma once

// The hooks of the aiark provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::aiark {

// Puts the module's hooks into aiark's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::aiark

#pragma once

// The hooks of the smartlead provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::smartlead {

// Puts the module's hooks into smartlead's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::smartlead

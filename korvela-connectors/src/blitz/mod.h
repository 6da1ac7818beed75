#pragma once

// The hooks of the blitz provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::blitz {

// Puts the module's hooks into blitz's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::blitz

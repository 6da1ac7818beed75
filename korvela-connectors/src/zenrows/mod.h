#pragma once

// The hooks of the zenrows provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::zenrows {

// Puts the module's hooks into zenrows's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::zenrows

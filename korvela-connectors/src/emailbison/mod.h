#pragma once

// The hooks of the emailbison provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::emailbison {

// Puts the module's hooks into emailbison's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::emailbison

#pragma once

// The hooks of the spider provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::spider {

// Puts the module's hooks into spider's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::spider

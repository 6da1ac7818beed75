#pragma once

// The hooks of the serper provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::serper {

// Puts the module's hooks into serper's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::serper

#pragma once

// The hooks of the instantly provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::instantly {

// Puts the module's hooks into instantly's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::instantly

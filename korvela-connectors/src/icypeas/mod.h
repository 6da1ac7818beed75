#pragma once

// The hooks of the icypeas provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::icypeas {

// Puts the module's hooks into icypeas's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::icypeas

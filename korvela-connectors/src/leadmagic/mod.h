#pragma once

// The hooks of the leadmagic provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::leadmagic {

// Puts the module's hooks into leadmagic's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::leadmagic

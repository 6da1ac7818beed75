#pragma once

// The hooks of the anthropic provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::anthropic {

// Puts the module's hooks into anthropic's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::anthropic

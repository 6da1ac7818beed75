#pragma once

// The hooks of the openai provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::openai {

// Puts the module's hooks into openai's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::openai

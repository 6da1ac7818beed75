#pragma once

// The hooks of the parallel provider module.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::connectors::parallel {

// Puts the module's hooks into parallel's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::parallel

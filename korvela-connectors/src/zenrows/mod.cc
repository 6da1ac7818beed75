#include "korvela-connectors/src/zenrows/mod.h"

namespace korvela::connectors::zenrows {

// No slot is filled yet: zenrows runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::zenrows

#include "korvela-connectors/src/smartlead/mod.h"

namespace korvela::connectors::smartlead {

// No slot is filled yet: smartlead runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::smartlead

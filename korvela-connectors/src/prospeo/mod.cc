#include "korvela-connectors/src/prospeo/mod.h"

namespace korvela::connectors::prospeo {

// No slot is filled yet: prospeo runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::prospeo

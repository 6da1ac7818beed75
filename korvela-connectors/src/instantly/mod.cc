#include "korvela-connectors/src/instantly/mod.h"

namespace korvela::connectors::instantly {

// No slot is filled yet: instantly runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::instantly

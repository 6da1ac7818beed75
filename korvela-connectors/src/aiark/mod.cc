#include "korvela-connectors/src/aiark/mod.h"

namespace korvela::connectors::aiark {

// No slot is filled yet: aiark runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::aiark

#include "korvela-connectors/src/parallel/mod.h"

namespace korvela::connectors::parallel {

// No slot is filled yet: parallel runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::parallel

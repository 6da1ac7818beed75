#include "korvela-connectors/src/blitz/mod.h"

namespace korvela::connectors::blitz {

// No slot is filled yet: blitz runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::blitz

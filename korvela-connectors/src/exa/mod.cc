#include "korvela-connectors/src/exa/mod.h"

namespace korvela::connectors::exa {

// No slot is filled yet: exa runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::exa

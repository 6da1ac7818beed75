#include "korvela-connectors/src/leadmagic/mod.h"

namespace korvela::connectors::leadmagic {

// No slot is filled yet: leadmagic runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::leadmagic

#include "korvela-connectors/src/serper/mod.h"

namespace korvela::connectors::serper {

// No slot is filled yet: serper runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::serper

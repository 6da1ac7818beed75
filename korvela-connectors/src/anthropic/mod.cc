#include "korvela-connectors/src/anthropic/mod.h"

namespace korvela::connectors::anthropic {

// No slot is filled yet: anthropic runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::anthropic

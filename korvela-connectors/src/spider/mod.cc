#include "korvela-connectors/src/spider/mod.h"

namespace korvela::connectors::spider {

// No slot is filled yet: spider runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::spider

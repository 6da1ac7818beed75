#include "korvela-connectors/src/apify/mod.h"

namespace korvela::connectors::apify {

// No slot is filled yet: apify runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::apify

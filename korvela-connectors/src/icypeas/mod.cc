#include "korvela-connectors/src/icypeas/mod.h"

namespace korvela::connectors::icypeas {

// No slot is filled yet: icypeas runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::icypeas

#include "korvela-connectors/src/openai/mod.h"

namespace korvela::connectors::openai {

// No slot is filled yet: openai runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::openai

#include "korvela-connectors/src/emailbison/mod.h"

namespace korvela::connectors::emailbison {

// No slot is filled yet: emailbison runs on its declaration alone.
void fill_hooks(kit::ProviderHooks&) {}

}  // namespace korvela::connectors::emailbison

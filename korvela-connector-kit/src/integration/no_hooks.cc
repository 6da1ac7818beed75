// The hook library of programs that link the runtime without the provider
// modules: every provider keeps empty slots and runs on its declaration alone.

#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::kit {

void fill_provider_hooks(std::string_view, ProviderHooks&) {}

}  // namespace korvela::kit

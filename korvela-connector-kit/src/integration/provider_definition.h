#pragma once

// What makes the one generic implementation of the provider interface concrete for
// one provider: its id, its declaration accessor and its record of hooks.

#include <functional>
#include <span>
#include <string_view>

#include "declaration-catalog/builtin_declarations.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"

namespace korvela::kit {

struct ProviderDefinition {
  std::string_view id;  // a fixed text, equal to the declaration's "provider"
  // The provider's declaration, read on first use; null when it failed to read.
  std::function<const catalog::ConnectorDeclaration*()> declaration;
  ProviderHooks hooks;
};

// The 24 built-in providers in the registry's order, each with the kit's fixed data
// and the slots that the linked hook library fills. Built on first use, then only
// read, for the rest of the process.
std::span<const ProviderDefinition> builtin_providers();

}  // namespace korvela::kit

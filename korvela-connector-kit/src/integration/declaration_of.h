#pragma once

// A provider's checked declaration as the integration runtime reaches it.

#include <functional>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_definition.h"
#include "platform/base/result.h"

namespace korvela::kit {

inline constexpr std::string_view kIntegrationDeclaration = "integration declaration";

using DeclarationResult =
    platform::Result<std::reference_wrapper<const catalog::ConnectorDeclaration>, catalog::IntegrationError>;

// The declaration behind a provider's accessor (read on first use); BadValue
// "integration declaration" when its file failed to read.
DeclarationResult declaration_of(catalog::DeclarationAccessor accessor);
DeclarationResult declaration_of(const ProviderDefinition& provider);

}  // namespace korvela::kit

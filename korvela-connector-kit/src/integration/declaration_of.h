#pragma once

// A provider's checked declaration as the integration runtime reaches it.

#include <functional>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"

namespace korvela::kit {

inline constexpr std::string_view kIntegrationDeclaration = "integration declaration";

// The declaration behind a provider's accessor (read on first use); BadValue
// "integration declaration" when its file failed to read.
platform::Result<std::reference_wrapper<const catalog::ConnectorDeclaration>, catalog::IntegrationError>
declaration_of(catalog::DeclarationAccessor accessor);

}  // namespace korvela::kit

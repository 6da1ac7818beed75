#pragma once

// A method of a provider: its catalog record and its declaration, found by id.
// Ids are compared byte for byte: letter case counts and nothing is trimmed.

#include <string_view>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_definition.h"
#include "platform/base/result.h"

namespace korvela::kit {

inline constexpr std::string_view kIntegrationMethod = "integration method";

// Both refer into the provider's process-wide declaration.
struct FoundMethod {
  const catalog::IntegrationMethod& method;
  const catalog::MethodDeclaration& declared;
};

// The first catalog method and the first declared method with the id; BadValue
// "integration method" unless both exist.
platform::Result<FoundMethod, catalog::IntegrationError> find_method(
    const catalog::ConnectorDeclaration& declaration, std::string_view method);

// Whether a tombstone of the declaration names the method id, or is "*".
bool is_removed_method(const catalog::ConnectorDeclaration& declaration, std::string_view method);

// The same for a provider; BadValue "integration declaration" when its
// declaration failed to read.
platform::Result<FoundMethod, catalog::IntegrationError> find_method(const ProviderDefinition& provider,
                                                                     std::string_view method);

}  // namespace korvela::kit

#include "korvela-connector-kit/src/integration/declaration_of.h"

namespace korvela::kit {

platform::Result<std::reference_wrapper<const catalog::ConnectorDeclaration>, catalog::IntegrationError>
declaration_of(catalog::DeclarationAccessor accessor) {
  const catalog::ConnectorDeclaration* declaration = accessor();
  if (declaration == nullptr) {
    return platform::fail(catalog::IntegrationError::bad_value(kIntegrationDeclaration));
  }
  return std::cref(*declaration);
}

}  // namespace korvela::kit

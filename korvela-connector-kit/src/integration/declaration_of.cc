/*
 * Turns the pointer a declaration accessor gives into a result, so callers receive either a
 * reference to the declaration itself or a BadValue error, never a null pointer.
 */
#include "korvela-connector-kit/src/integration/declaration_of.h"

namespace korvela::kit {

namespace {

DeclarationResult present(const catalog::ConnectorDeclaration* declaration) {
  if (declaration == nullptr) {
    return platform::fail(catalog::IntegrationError::bad_value(kIntegrationDeclaration));
  }
  return std::cref(*declaration);
}

}  // namespace

DeclarationResult declaration_of(catalog::DeclarationAccessor accessor) { return present(accessor()); }

DeclarationResult declaration_of(const ProviderDefinition& provider) { return present(provider.declaration()); }

}  // namespace korvela::kit

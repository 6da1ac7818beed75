/*
 * Finds a method id in both lists of a declaration, the declared methods and the catalog's, and
 * pairs the first match of each. The provider overload fetches the declaration first and passes
 * its error on. Neither lookup reads tombstones, so whether a method was removed has to be asked
 * separately through is_removed_method.
 */
#include "korvela-connector-kit/src/integration/find_method.h"

#include "korvela-connector-kit/src/integration/declaration_of.h"

namespace korvela::kit {

platform::Result<FoundMethod, catalog::IntegrationError> find_method(
    const catalog::ConnectorDeclaration& declaration, std::string_view method) {
  const catalog::MethodDeclaration* declared = nullptr;
  for (const catalog::MethodDeclaration& candidate : declaration.methods) {
    if (candidate.id == method) {
      declared = &candidate;
      break;
    }
  }
  for (const catalog::IntegrationMethod& candidate : declaration.catalog.methods) {
    if (candidate.id != method) continue;
    // Without a declared match no later catalog entry can help, so the search ends in the BadValue
    // below.
    if (declared == nullptr) break;
    return FoundMethod{candidate, *declared};
  }
  return platform::fail(catalog::IntegrationError::bad_value(kIntegrationMethod));
}

bool is_removed_method(const catalog::ConnectorDeclaration& declaration, std::string_view method) {
  constexpr std::string_view kEveryMethod = "*";
  for (const catalog::Tombstone& tombstone : declaration.tombstones) {
    // With a "*" tombstone the answer is true even for an id in neither list.
    if (tombstone.method == method || tombstone.method == kEveryMethod) return true;
  }
  return false;
}

platform::Result<FoundMethod, catalog::IntegrationError> find_method(const ProviderDefinition& provider,
                                                                     std::string_view method) {
  auto declaration = declaration_of(provider);
  if (!declaration) return platform::fail(std::move(declaration).error());
  return find_method(declaration->get(), method);
}

}  // namespace korvela::kit

/*
 * Gives the catalog's loader a pointer to build_provider_registry and returns the loader's status
 * unchanged.
 */
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"

#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"

namespace korvela::kit {

platform::Status<catalog::IntegrationError> load_connector_catalog() {
  return catalog::load_connector_catalog(&build_provider_registry);
}

}  // namespace korvela::kit

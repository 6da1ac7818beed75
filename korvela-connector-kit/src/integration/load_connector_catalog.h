#pragma once

// Start-up's one call into the catalog: every built-in declaration read and
// checked, the provider pack built with this kit's registry builder and installed.

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"

namespace korvela::kit {

platform::Status<catalog::IntegrationError> load_connector_catalog();

}  // namespace korvela::kit

#pragma once

// Reading one connector file: its text becomes a checked declaration or the one
// fault that stops it, never a partial declaration.

#include <string_view>

#include "declaration-catalog/connector_declaration.h"
#include "declaration-catalog/connector_file_error.h"
#include "platform/base/result.h"

namespace korvela::catalog {

platform::Result<ConnectorDeclaration, ConnectorFileError> read_connector_file(std::string_view text);

}  // namespace korvela::catalog

#pragma once

// Where a provider's connection fields may be placed in a request, and what a
// declaration may add to a request: its own headers and its connection test.
//
// Each check here hands its section to the rules in checks/.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/connector_file_error.h"
#include "platform/base/result.h"
#include "declaration-model/auth.h"
#include "platform/json/value.h"

namespace korvela::catalog {

struct ConnectionTest {
  model::Verb verb{};
  std::string path;
  friend bool operator==(const ConnectionTest&, const ConnectionTest&) = default;
};

struct DeclaredHeader {
  std::string name;
  std::string value;
  friend bool operator==(const DeclaredHeader&, const DeclaredHeader&) = default;
};

// The placements one for one, in order, with no checks.
std::vector<AuthPlacement> collect_auth_fields(std::vector<model::PlacementFile> placements);

platform::Status<ConnectorFileError> check_fields_credential(
    const std::vector<model::ConnectionFile>& connection);
platform::Result<ProviderAuth, ConnectorFileError> check_auth_placements(
    std::string_view provider, std::vector<model::PlacementFile> placements,
    const std::vector<model::ConnectionFile>& connection);
platform::Status<ConnectorFileError> check_method_connection_fields(
    const ProviderAuth& auth, const std::vector<IntegrationMethod>& methods);
platform::Result<std::vector<DeclaredHeader>, ConnectorFileError> check_declared_headers(
    const std::map<std::string, std::string>& headers, const ProviderAuth& auth);
platform::Result<std::optional<ConnectionTest>, ConnectorFileError> check_connection_test(
    std::optional<platform::json::Value> test, const ProviderCatalogEntry& entry);

struct MethodDeclaration;
platform::Status<ConnectorFileError> check_field_placement_clash(
    const ProviderAuth& auth, const std::vector<MethodDeclaration>& methods);

}  // namespace korvela::catalog

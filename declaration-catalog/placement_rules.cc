#include "declaration-catalog/placement_rules.h"

#include "declaration-catalog/declaration_checks.h"

namespace korvela::catalog {

namespace json = platform::json;
using platform::Done;
using platform::Result;
using platform::Status;

// Every rule here lets its section pass: the placement and header rules are not
// written yet. Until then the records carry what can be taken over without a
// rule.

namespace {

AuthPlacement::Kind kind_of(model::PlacementFile::Variant variant) {
  switch (variant) {
    case model::PlacementFile::Variant::header: return AuthPlacement::Kind::header;
    case model::PlacementFile::Variant::query: return AuthPlacement::Kind::query;
    case model::PlacementFile::Variant::body: return AuthPlacement::Kind::body;
    case model::PlacementFile::Variant::path: return AuthPlacement::Kind::path;
    case model::PlacementFile::Variant::basic: return AuthPlacement::Kind::basic;
  }
  return AuthPlacement::Kind::header;
}

}  // namespace

std::vector<AuthPlacement> collect_auth_fields(std::vector<model::PlacementFile> placements) {
  std::vector<AuthPlacement> out;
  for (model::PlacementFile& placement : placements) {
    AuthPlacement place;
    place.kind = kind_of(placement.variant);
    if (placement.variant == model::PlacementFile::Variant::basic) {
      place.field = std::move(placement.username);
      place.name = std::move(placement.password);
    } else {
      place.field = std::move(placement.field);
      place.name = std::move(placement.name);
      place.prefix = std::move(placement.prefix).value_or(std::string());
    }
    out.push_back(std::move(place));
  }
  return out;
}

Status<ConnectorFileError> check_fields_credential(const std::vector<model::ConnectionFile>&) { return Done{}; }

Result<ProviderAuth, ConnectorFileError> check_auth_placements(std::string_view provider,
                                                               std::vector<model::PlacementFile> placements,
                                                               const std::vector<model::ConnectionFile>&) {
  return ProviderAuth{ProviderAuth::Fields{std::string(provider), collect_auth_fields(std::move(placements))}};
}

Status<ConnectorFileError> check_method_connection_fields(const ProviderAuth&,
                                                          const std::vector<IntegrationMethod>&) {
  return Done{};
}

Result<std::vector<DeclaredHeader>, ConnectorFileError> check_declared_headers(
    const std::map<std::string, std::string>& headers, const ProviderAuth&) {
  std::vector<DeclaredHeader> out;
  for (const auto& [name, value] : headers) out.push_back(DeclaredHeader{name, value});
  return out;
}

Result<std::optional<ConnectionTest>, ConnectorFileError> check_connection_test(std::optional<json::Value>,
                                                                                const ProviderCatalogEntry&) {
  return std::optional<ConnectionTest>();
}

Status<ConnectorFileError> check_field_placement_clash(const ProviderAuth&,
                                                       const std::vector<MethodDeclaration>&) {
  return Done{};
}

}  // namespace korvela::catalog

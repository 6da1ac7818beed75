/*
 * Forms the entry point to the rules on connection fields, headers and connection tests, and turns
 * parsed placements into the catalog's own records. Only the conversion does work here; each check
 * passes its arguments on and returns the result unchanged. The order of calls follows from the
 * types: check_auth_placements yields the ProviderAuth that the method, header and clash checks
 * take, so it has to succeed before them.
 */
#include "declaration-catalog/placement_rules.h"

#include <utility>

#include "declaration-catalog/checks/connection_test.h"
#include "declaration-catalog/checks/headers.h"
#include "declaration-catalog/checks/placements.h"
#include "declaration-catalog/declaration_checks.h"

namespace korvela::catalog {

namespace json = platform::json;
using platform::Result;
using platform::Status;

// The rules themselves live in checks/: placements, headers and connection_test.

namespace {

AuthPlacement::Kind kind_of(model::PlacementFile::Variant variant) {
  switch (variant) {
    case model::PlacementFile::Variant::header: return AuthPlacement::Kind::header;
    case model::PlacementFile::Variant::query: return AuthPlacement::Kind::query;
    case model::PlacementFile::Variant::body: return AuthPlacement::Kind::body;
    case model::PlacementFile::Variant::path: return AuthPlacement::Kind::path;
    case model::PlacementFile::Variant::basic: return AuthPlacement::Kind::basic;
  }
  // Reached only by a value outside the five enumerators. The switch has no default, so compilers
  // can warn when a new variant lacks a case.
  return AuthPlacement::Kind::header;
}

}  // namespace

// Takes the list by value and moves the strings out of it, so a caller that passes an rvalue pays
// for no string copies.
std::vector<AuthPlacement> collect_auth_fields(std::vector<model::PlacementFile> placements) {
  std::vector<AuthPlacement> out;
  for (model::PlacementFile& placement : placements) {
    AuthPlacement place;
    place.kind = kind_of(placement.variant);
    // Basic has two parts and no prefix, so it reuses the common slots: a username of "u" and a
    // password of "p" become field "u" and name "p". Code that reads name must look at kind first.
    if (placement.variant == model::PlacementFile::Variant::basic) {
      place.field = std::move(placement.username);
      place.name = std::move(placement.password);
    } else {
      place.field = std::move(placement.field);
      place.name = std::move(placement.name);
      // An absent prefix and an empty one both become an empty string, so later code cannot tell
      // them apart.
      place.prefix = std::move(placement.prefix).value_or(std::string());
    }
    out.push_back(std::move(place));
  }
  return out;
}

Status<ConnectorFileError> check_fields_credential(const std::vector<model::ConnectionFile>& connection) {
  return checks::check_fields_credential(connection);
}

Result<ProviderAuth, ConnectorFileError> check_auth_placements(std::string_view provider,
                                                               std::vector<model::PlacementFile> placements,
                                                               const std::vector<model::ConnectionFile>& connection) {
  return checks::check_auth_placements(provider, std::move(placements), connection);
}

Status<ConnectorFileError> check_method_connection_fields(const ProviderAuth& auth,
                                                          const std::vector<IntegrationMethod>& methods) {
  return checks::check_method_connection_fields(auth, methods);
}

Result<std::vector<DeclaredHeader>, ConnectorFileError> check_declared_headers(
    const std::map<std::string, std::string>& headers, const ProviderAuth& auth) {
  return checks::check_declared_headers(headers, auth);
}

// The test is optional on both sides: the outer Result reports a failed check, while the inner
// optional can be empty without an error.
Result<std::optional<ConnectionTest>, ConnectorFileError> check_connection_test(std::optional<json::Value> test,
                                                                                const ProviderCatalogEntry& entry) {
  return checks::check_connection_test(std::move(test), entry);
}

Status<ConnectorFileError> check_field_placement_clash(const ProviderAuth& auth,
                                                       const std::vector<MethodDeclaration>& methods) {
  return checks::check_field_placement_clash(auth, methods);
}

}  // namespace korvela::catalog

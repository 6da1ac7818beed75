#pragma once

// One provider's read and checked connector file: what the integration runtime
// works from. Complete when built and never changed afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/declaration_checks.h"
#include "declaration-catalog/placement_rules.h"

namespace korvela::catalog {

struct ConnectorDeclaration {
  ProviderCatalogEntry catalog;
  std::vector<IntegrationObject> objects;
  model::Tier tier{};
  model::Resend resend{};
  std::uint32_t version = 0;
  // "https://" and a host; empty for an instance URL credential, whose origin
  // comes from the connection.
  std::string base_url;
  std::vector<DeclaredHeader> headers;
  std::optional<Match> miss;
  std::vector<DeclaredError> errors;
  std::optional<DeclaredPages> pages;
  std::vector<MethodDeclaration> methods;  // one per catalog method, same order
  std::vector<Tombstone> tombstones;
  std::vector<DeclaredOutput> outputs;
  std::optional<ConnectionTest> test;
};

}  // namespace korvela::catalog

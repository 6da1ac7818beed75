#pragma once

// Where a `fields` credential's connection fields go in a request: a header, a
// query parameter, a body member, a path placeholder or Basic authorisation.

#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-catalog/placement_rules.h"
#include "declaration-model/auth.h"
#include "declaration-model/connection_file.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kAtMostFourFields = "at most 4 fields";
inline constexpr std::string_view kFieldName =
    "lowercase letters, digits and `_`, starting with a letter, at most 32";
inline constexpr std::string_view kFieldKind = "a fields credential holds text and secrets; a URL is an instance credential";
inline constexpr std::string_view kNeedsSecret = "a fields credential holds at least one secret";
inline constexpr std::string_view kNoPlacements = "says where each connection field goes";
inline constexpr std::string_view kPlaceName = "not a name this place accepts";
inline constexpr std::string_view kSecretInPath = "a secret never goes in a URL path";
inline constexpr std::string_view kBodyNeedsVerb = "a connection field in the body needs POST, PUT or PATCH";
inline constexpr std::string_view kAlsoConnectionField = " is also where a connection field goes";
}  // namespace message

// The connection fields of a `fields` credential: at most four, each named like an
// identifier, text or secret, at least one of them a secret.
Check check_fields_credential(const std::vector<model::ConnectionFile>& connection);

// The placements of a `fields` authentication: names each place accepts, no place
// written twice, every connection field placed exactly once, no secret in a path.
Checked<ProviderAuth> check_auth_placements(std::string_view provider, std::vector<model::PlacementFile> placements,
                                            const std::vector<model::ConnectionFile>& connection);

// For a `fields` authentication, what each placement asks of a request to
// `verb` `path` whose declared inputs are `inputs`; faults at `at` + "/verb",
// "/path" or "/inputs".
Check check_request_connection_fields(const ProviderAuth& auth, model::Verb verb, std::string_view path,
                                      const std::vector<IntegrationInput>& inputs, std::string_view at);

// The same for every catalog method i, at "/methods/" + i.
Check check_method_connection_fields(const ProviderAuth& auth, const std::vector<IntegrationMethod>& methods);

// No request field of a method goes where a connection field goes (same place,
// same name).
Check check_field_placement_clash(const ProviderAuth& auth, const std::vector<MethodDeclaration>& methods);

}  // namespace korvela::catalog::checks

#pragma once

// The steps of a method call that check_input and build_request share, written
// once so that the two cannot drift: both find the method and test it against the
// tombstones the same way, then run the provider's input check, read the path
// fields, ask the body hook and read the other request fields through the same
// readers in the same order (a query field's text from the provider's query_text
// hook when it gives one, else by the field's kind). What build_request adds, and the check therefore
// never refuses, is a placeholder that no field fills ("declared path"), a body
// field with a value under GET or DELETE ("declared request field") and, for the
// provider that has one, the instance URL hook.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/provider_definition.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::kit {

inline constexpr std::string_view kConnectorMethodRemoved = "connector_method_removed";
inline constexpr std::string_view kDeclaredPath = "declared path";
inline constexpr std::string_view kDeclaredRequestField = "declared request field";
// A call input that is unacceptable as a whole.
inline constexpr std::string_view kProviderInput = "provider input";

// A method of the provider's declaration that no tombstone removes.
struct CallableMethod {
  const catalog::ConnectorDeclaration& declaration;
  FoundMethod found;
};

// The method lookup, then the removed-method test: BadValue "integration
// declaration", "integration method" or "connector_method_removed".
platform::Result<CallableMethod, catalog::IntegrationError> find_callable_method(const ProviderDefinition& provider,
                                                                                 std::string_view method);

// What build_request makes its request of.
struct RequestParts {
  std::string path;                                // the method's path with its placeholders filled
  std::vector<std::string> query;                  // "wire=value" pairs in field order, values encoded
  platform::json::Object body;                     // the body fields, when there is no hook body
  std::optional<platform::json::Value> hook_body;  // the body hook's value, JSON null included
};

// From the provider's input check to the last request field; the first failure is
// returned unchanged. Without parts it only checks; with them it fills them as it
// goes and also refuses what only a request can get wrong. Before any of that, a
// call input nested deeper than the JSON reader's limit is refused: a body made
// of it could be read back by no such reader.
platform::Status<catalog::IntegrationError> walk_call(const ProviderDefinition& provider, std::string_view method,
                                                      const CallableMethod& callable,
                                                      const platform::json::Value& input, RequestParts* parts);

}  // namespace korvela::kit

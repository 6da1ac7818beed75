// The operations that turn what a caller holds of a connection into what the
// runtime needs: a call input prepared with an instance URL or from a stored
// credential, and a connection text turned into a stored connection record.

#include "korvela-connector-kit/src/integration/call_walk.h"
#include "korvela-connector-kit/src/integration/connection_fields.h"
#include "korvela-connector-kit/src/integration/credentials.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit {

using catalog::IntegrationError;
using platform::fail;
using platform::Result;
using platform::json::Value;
using platform::secret::SecretString;

namespace {

// The member of a prepared input that carries the connection's instance URL, from
// which request building takes the base URL.
constexpr std::string_view kInstanceUrlMember = "instance_url";

bool takes_instance_url(const catalog::ConnectorDeclaration& declaration) {
  return connection_kind_of(declaration.catalog.credential) == ConnectionKind::instance_url_token;
}

}  // namespace

Result<Value, IntegrationError> ProviderInstance::input_with_connection(
    std::string_view method, const Value& input, std::optional<std::string_view> instance_url) const {
  auto declaration = declaration_of(*definition_);
  if (!declaration) return fail(std::move(declaration).error());
  if (!takes_instance_url(declaration->get())) {
    if (auto checked = check_call(method, input); !checked) return fail(std::move(checked).error());
    return input;
  }
  if (!instance_url) return fail(IntegrationError::bad_value(kInstanceUrl));
  if (!input.is_object()) return fail(IntegrationError::bad_value(kProviderInput));
  // A member the input already has keeps its place; otherwise it comes last.
  Value prepared = input;
  prepared.if_object()->set(std::string(kInstanceUrlMember), Value(*instance_url));
  if (auto checked = check_call(method, prepared); !checked) return fail(std::move(checked).error());
  return prepared;
}

Result<PreparedInput, IntegrationError> ProviderInstance::input_with_credential(std::string_view method,
                                                                                const Value& input,
                                                                                std::string_view credential) const {
  HookOutcome<InstanceCredential> read = call_hook(definition_->hooks.read_api_token, credential);
  if (read.failed()) return fail(std::move(read).error());
  if (read.handled()) {
    // The token is wiped with `held` on failure; the URL is no secret.
    InstanceCredential held = std::move(read).value();
    auto prepared = input_with_connection(method, input, held.instance_url);
    if (!prepared) return fail(std::move(prepared).error());
    return PreparedInput{std::move(*prepared), std::move(held.api_token)};
  }
  auto declaration = declaration_of(*definition_);
  if (!declaration) return fail(std::move(declaration).error());
  if (takes_instance_url(declaration->get())) return fail(IntegrationError::bad_value(kConnection));
  if (auto checked = check_call(method, input); !checked) return fail(std::move(checked).error());
  return PreparedInput{input, std::nullopt};
}

Result<SecretString, IntegrationError> ProviderInstance::read_connection(std::string_view connection) const {
  HookOutcome<SecretString> record = call_hook(definition_->hooks.read_connection, connection);
  if (record.failed()) return fail(std::move(record).error());
  if (record.handled()) return std::move(record).value();
  return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
}

}  // namespace korvela::kit

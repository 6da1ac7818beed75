// The operations that turn what a caller holds of a connection into what the
// runtime needs: a call input prepared with an instance URL or from a stored
// credential, and a connection text turned into a stored connection record.

#include "korvela-connector-kit/src/integration/connection_fields.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit {

using catalog::IntegrationError;
using platform::fail;
using platform::Result;
using platform::secret::SecretString;

Result<SecretString, IntegrationError> ProviderInstance::read_connection(std::string_view connection) const {
  HookOutcome<SecretString> record = call_hook(definition_->hooks.read_connection, connection);
  if (record.failed()) return fail(std::move(record).error());
  if (record.handled()) return std::move(record).value();
  return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
}

}  // namespace korvela::kit

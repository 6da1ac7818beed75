#pragma once

// Connection values checked against a provider's declared connection fields, and
// the stored connection record read and written through that check.
//
// The fields come from the provider's catalog entry in the installed provider
// pack, by provider id; an entry can also be given directly. Values are secrets:
// they are lent as views, kept only in ConnectionFields (wiped on release) and in
// the record text (a SecretString). Errors name a field by its label or are fixed
// texts; none holds a value.
//
//   const ConnectionValue values[] = {{"instance_url", url}, {"api_token", token}};
//   auto record = write_stored_connection("emailbison", values);

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/stored_connection.h"
#include "platform/base/result.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit {

inline constexpr std::string_view kProviderTakesNoConnection = "provider takes no connection";
inline constexpr std::size_t kMaxConnectionValueBytes = 1024;

// Where connection values come from: a record stored earlier, or a new one about
// to be stored, whose instance URLs are judged more strictly.
enum class ConnectionOrigin : std::uint8_t { stored_record, new_record };

// One (name, value) pair given by the caller.
struct ConnectionValue {
  std::string_view name;
  std::string_view value;
};

// The kinds of connection a credential code stands for.
enum class ConnectionKind : std::uint8_t { instance_url_token, instance_url_key_secret, fields };

// The connection kind of an entry's credential code; none for the codes that take
// no connection (an API key or nothing, and the built-in entries).
std::optional<ConnectionKind> connection_kind_of(std::uint8_t credential_code);

// The accepted values, in name order. Fails with "provider takes no connection"
// before any pair is looked at when the provider has no entry or declares no
// connection fields; then, pair by pair, "connection" for a name not declared or
// given twice, the field's label for a value refused; MissingValue with the label
// of the first required field left without a value; last the needs of the
// provider's credential kind.
platform::Result<ConnectionFields, catalog::IntegrationError> check_connection_fields(
    std::string_view provider, std::span<const ConnectionValue> values, ConnectionOrigin origin);
platform::Result<ConnectionFields, catalog::IntegrationError> check_connection_fields(
    const catalog::ProviderCatalogEntry& entry, std::span<const ConnectionValue> values, ConnectionOrigin origin);

// A record of this provider, read and then checked against its current fields.
platform::Result<ConnectionFields, catalog::IntegrationError> read_stored_connection(std::string_view provider,
                                                                                     std::string_view text,
                                                                                     ConnectionOrigin origin);

// The record text of checked new values; BadValue "connection" when it would be
// longer than kMaxRecordBytes.
platform::Result<platform::secret::SecretString, catalog::IntegrationError> write_stored_connection(
    std::string_view provider, std::span<const ConnectionValue> values);
platform::Result<platform::secret::SecretString, catalog::IntegrationError> write_stored_connection(
    const catalog::ProviderCatalogEntry& entry, std::span<const ConnectionValue> values);

}  // namespace korvela::kit

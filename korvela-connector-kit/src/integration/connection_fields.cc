/*
 * Turns name and value pairs into a checked ConnectionFields map by a provider's catalog entry,
 * and puts record text through the same check. Reading parses the text first and then checks its
 * values like a caller's pairs; writing checks first and encodes only what was accepted. The check
 * resolves and converts pair by pair, then looks for required fields, then tests the credential
 * kind against the finished map. The origin is handed down to the url fields, the one place where
 * it changes the outcome.
 */
#include "korvela-connector-kit/src/integration/connection_fields.h"

#include <vector>

#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/credentials.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::kit {

using catalog::IntegrationError;
using catalog::ProviderCatalogEntry;
using model::ConnectionFile;
using platform::fail;
using platform::Result;
using platform::secret::SecretString;

namespace {

// Eight bytes. Cutting them off leaves the host only while normalised URLs begin with this prefix,
// and substr throws on a text shorter than that.
constexpr std::size_t kHttpsPrefixBytes = std::string_view("https://").size();

// The pointer leads into the entry's own list, so it must not outlive the entry; null means the
// name is not declared.
const ConnectionFile* declared_field(const ProviderCatalogEntry& entry, std::string_view name) {
  for (const ConnectionFile& field : entry.connection) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// The value a url field stores: the normalised instance URL, whose host must also
// match one of the field's host patterns when the record is new.
Result<SecretString, IntegrationError> url_value(const ConnectionFile& field, std::string_view trimmed,
                                                 ConnectionOrigin origin) {
  auto normalized =
      origin == ConnectionOrigin::stored_record ? normalize_instance_url(trimmed) : normalize_new_instance_url(trimmed);
  if (!normalized) return fail(IntegrationError::bad_value(field.label));
  if (origin == ConnectionOrigin::new_record &&
      !field.kind.allows_host(std::string_view(*normalized).substr(kHttpsPrefixBytes))) {
    return fail(IntegrationError::bad_value(field.label));
  }
  return SecretString(*normalized);
}

// The value a field stores, or none for a blank value, which counts as not given.
Result<std::optional<SecretString>, IntegrationError> field_value(const ConnectionFile& field,
                                                                  std::string_view value, ConnectionOrigin origin) {
  // Trimming reads UTF-8 only; text that is not UTF-8 is never blank.
  if (!platform::text::is_valid_utf8(value)) return fail(IntegrationError::bad_value(field.label));
  const std::string_view trimmed = platform::text::trim_white_space(value);
  // Blank is no error here: an optional field simply stays out of the map, and a required one is
  // later reported as missing instead of bad.
  if (trimmed.empty()) return std::optional<SecretString>();
  if (field.kind.variant == model::ConnectionKindFile::Variant::url) {
    auto url = url_value(field, trimmed, origin);
    if (!url) return fail(std::move(url).error());
    return std::optional<SecretString>(std::move(*url));
  }
  // The untrimmed value is tested and stored, so surrounding white space is never silently removed
  // from a secret. The byte limit applies on this path alone, as url fields have returned above.
  if (!is_clean_secret_text(value, kMaxConnectionValueBytes)) return fail(IntegrationError::bad_value(field.label));
  return std::optional<SecretString>(SecretString(value));
}

// What the provider's credential kind needs beyond its declared fields.
platform::Status<IntegrationError> check_credential_kind(const ProviderCatalogEntry& entry,
                                                         const ConnectionFields& fields) {
  const std::optional<ConnectionKind> kind = connection_kind_of(entry.credential);
  if (!kind) return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
  switch (*kind) {
    case ConnectionKind::fields:
      return platform::Done{};
    case ConnectionKind::instance_url_token: {
      // Looked up again because a declaration may leave the field optional, or not name it at all,
      // while this kind cannot do without it.
      auto url = fields.find(connection_field::kInstanceUrl);
      if (url == fields.end()) return fail(IntegrationError::bad_value(kConnection));
      // Run as a test only: the normalised text is dropped and the map keeps its value. A failure
      // carries the normaliser's own error, not the field's label.
      if (auto normalized = normalize_instance_url(url->second.view()); !normalized) {
        return fail(std::move(normalized).error());
      }
      if (!fields.contains(connection_field::kApiToken)) return fail(IntegrationError::bad_value(kConnection));
      return platform::Done{};
    }
    case ConnectionKind::instance_url_key_secret:
      // The credential read here is dropped as well; only whether the fields can form one matters.
      if (auto credential = read_oauth_connection(fields); !credential) return fail(std::move(credential).error());
      return platform::Done{};
  }
  // Every case above returns, so this is reached only by a value outside the enumeration.
  return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
}

}  // namespace

std::optional<ConnectionKind> connection_kind_of(std::uint8_t credential_code) {
  switch (credential_code) {
    case catalog::credential_code::kInstanceUrlToken:
      return ConnectionKind::instance_url_token;
    case catalog::credential_code::kInstanceUrlKeySecret:
      return ConnectionKind::instance_url_key_secret;
    case catalog::credential_code::kFields:
      return ConnectionKind::fields;
    // A code without a case here counts as taking no connection, so a new connection kind needs a
    // case both here and in check_credential_kind.
    default:
      return std::nullopt;
  }
}

Result<ConnectionFields, IntegrationError> check_connection_fields(std::string_view provider,
                                                                   std::span<const ConnectionValue> values,
                                                                   ConnectionOrigin origin) {
  const ProviderCatalogEntry* entry = catalog::find_catalog_entry(provider);
  if (entry == nullptr) return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
  return check_connection_fields(*entry, values, origin);
}

Result<ConnectionFields, IntegrationError> check_connection_fields(const ProviderCatalogEntry& entry,
                                                                   std::span<const ConnectionValue> values,
                                                                   ConnectionOrigin origin) {
  if (entry.connection.empty()) return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
  ConnectionFields fields;
  for (const ConnectionValue& given : values) {
    const ConnectionFile* field = declared_field(entry, given.name);
    // The duplicate test sees stored values only. A blank pair stores nothing, so a later pair of
    // the same name is still taken, while any pair after a stored value is refused before its own
    // value is read.
    if (field == nullptr || fields.contains(field->name)) return fail(IntegrationError::bad_value(kConnection));
    auto value = field_value(*field, given.value, origin);
    if (!value) return fail(std::move(value).error());
    if (*value) fields.emplace(field->name, std::move(**value));
  }
  // Runs after all pairs, so a refused value is reported before a missing one, and the first gap
  // in declaration order is the one named.
  for (const ConnectionFile& field : entry.connection) {
    if (field.required && !fields.contains(field.name)) return fail(IntegrationError::missing_value(field.label));
  }
  if (auto needs = check_credential_kind(entry, fields); !needs) return fail(std::move(needs).error());
  return fields;
}

Result<ConnectionFields, IntegrationError> read_stored_connection(std::string_view provider, std::string_view text,
                                                                  ConnectionOrigin origin) {
  auto record = parse_stored_connection(provider, text);
  if (!record) return fail(std::move(record).error());
  std::vector<ConnectionValue> values;
  values.reserve(record->size());
  // The pairs only view the record's text, so the record has to stay alive until the check below
  // has made its own copies.
  for (const auto& [name, value] : *record) values.push_back({name, value.view()});
  // A stored name that the entry no longer declares fails here with "connection", though the text
  // itself parsed.
  return check_connection_fields(provider, values, origin);
}

Result<SecretString, IntegrationError> write_stored_connection(std::string_view provider,
                                                               std::span<const ConnectionValue> values) {
  const ProviderCatalogEntry* entry = catalog::find_catalog_entry(provider);
  if (entry == nullptr) return fail(IntegrationError::bad_value(kProviderTakesNoConnection));
  return write_stored_connection(*entry, values);
}

Result<SecretString, IntegrationError> write_stored_connection(const ProviderCatalogEntry& entry,
                                                               std::span<const ConnectionValue> values) {
  // The origin is fixed, so nothing is written under the milder rules for stored records.
  auto fields = check_connection_fields(entry, values, ConnectionOrigin::new_record);
  if (!fields) return fail(std::move(fields).error());
  SecretString record = encode_blob(entry.id.view(), *fields);
  // Values that each keep to their own limit can still add up to a record that is too long, so the
  // encoded size is tested as a whole.
  if (record.size() > kMaxRecordBytes) return fail(IntegrationError::bad_value(kConnection));
  return record;
}

}  // namespace korvela::kit

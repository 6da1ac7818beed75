/*
 * Holds the written names of the declaration enums and the readers that turn JSON into them. Enums
 * without data use a plain name list; those with data use a variant table that also says how each
 * payload is read, and their name lists are derived from it. In both cases the index in the table
 * becomes the enumerator, so an entry may be added, moved or removed only together with its
 * enumerator in enums.h.
 */
#include "declaration-model/enums.h"

#include "declaration-model/enum_reader.h"
#include "declaration-model/field_kinds.h"
#include "declaration-model/record_reader.h"

namespace korvela::model {

namespace json = platform::json;

namespace {

// Written names, in variant order.
constexpr std::string_view kTierNames[] = {"community", "vendor_verified", "official"};
// Names are compared exactly, so "get" is an unknown variant while "GET" gives position 0,
// Verb::get.
constexpr std::string_view kVerbNames[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
constexpr std::string_view kResendNames[] = {"never", "until_received"};
constexpr std::string_view kCredentialFileNames[] = {"api_key", "instance_url_token", "instance_url_key_secret",
                                                     "fields"};
constexpr std::string_view kPlaceFileNames[] = {"body", "query", "path"};
constexpr std::string_view kAcceptsFileNames[] = {"field_or_value", "value_only", "template"};
// "enum" and "template" stand for enum_ and template_; only the position links a name to its
// enumerator.
constexpr std::string_view kInputTypeNames[] = {"string", "email",  "domain", "url",      "integer",  "number",
                                                "boolean", "enum", "array",  "object", "template", "output_schema"};
constexpr std::string_view kMethodKindNames[] = {"row_enrich", "row_action", "list_import", "provider_action"};
constexpr std::string_view kPaginationKindNames[] = {"none", "cursor", "page", "offset"};
constexpr std::string_view kCapabilityNames[] = {"email_finder", "email_validation", "phone_finder",
                                                 "record",       "action",           "list_import"};
constexpr std::string_view kOutcomeClassNames[] = {
    "valid",   "catch_all", "unknown",  "not_found",      "invalid",  "error", "found",
    "created", "updated",   "removed",  "accepted", "already_exists", "rejected"};
// Fifteen names fill positions 0 to 14, so from_position(kNoErrorClass), with byte 15, gives none.
// A sixteenth name would turn that marker into a real class.
constexpr std::string_view kErrorClassNames[] = {
    "auth_failed",           "forbidden",   "payment_required",       "invalid_input", "rate_limited",
    "provider_unavailable",  "provider_error", "provider_circuit_open", "provider_response_lost",
    "response_too_large",    "stopped",     "no_credits",             "credential_unavailable",
    "answer_mismatch",       "internal"};

// The unit variants leave `hosts` empty, and "text" reads the same as {"text": null}.
constexpr Variant<ConnectionKindFile> kConnectionKindFileVariants[] = {
    {"text", unit<ConnectionKindFile>},
    {"secret", unit<ConnectionKindFile>},
    {"url", newtype<&ConnectionKindFile::hosts, kind::List<kind::Text>>},
};

// "fixed" and "flag" both store into `text`, so the member means nothing until `variant` is known.
// For example, {"bool_or": true} is found at index 9, which sets `variant` to bool_or before the
// payload sets `default_value`.
constexpr Variant<InputKindFile> kInputKindFileVariants[] = {
    {"text", unit<InputKindFile>},
    {"integer", unit<InputKindFile>},
    {"number", unit<InputKindFile>},
    {"bool", unit<InputKindFile>},
    {"id", unit<InputKindFile>},
    {"list", unit<InputKindFile>},
    {"fixed", newtype<&InputKindFile::text, kind::Text>},
    {"choice", newtype<&InputKindFile::choices, kind::List<kind::Text>>},
    {"flag", newtype<&InputKindFile::text, kind::Text>},
    {"bool_or", newtype<&InputKindFile::default_value, kind::Bool>},
};

// The payload is an array, so these entries are matched by place: {"bool_text": ["yes", "no"]}
// gives when_true "yes" and when_false "no". Swapping the two entries would silently swap the
// meaning of existing declarations.
constexpr Field<BoolText> kBoolTextFields[] = {
    {"when_true", required, to<&BoolText::when_true, kind::Text>},
    {"when_false", required, to<&BoolText::when_false, kind::Text>},
};
// tuple<> takes this layout by reference as a template argument, which requires static storage.
// Its name is what the error for an empty payload array says was expected.
constexpr RecordLayout<BoolText> kBoolText{"tuple variant OutputKindFile::BoolText", kBoolTextFields};

constexpr Variant<OutputKindFile> kOutputKindFileVariants[] = {
    {"text", unit<OutputKindFile>},
    {"number", unit<OutputKindFile>},
    {"bool", unit<OutputKindFile>},
    {"array", unit<OutputKindFile>},
    {"id", unit<OutputKindFile>},
    {"any", unit<OutputKindFile>},
    {"join", newtype<&OutputKindFile::pointer, kind::Text>},
    {"bool_text", tuple<&OutputKindFile::bool_text, kBoolText>},
};

// {"is": false} leaves `value` as it was initialised, so only `variant` tells it apart from a test
// that has no payload.
constexpr Variant<TestFile> kTestFileVariants[] = {
    {"equals", newtype<&TestFile::text, kind::Text>},
    {"is", newtype<&TestFile::value, kind::Bool>},
    {"blank", unit<TestFile>},
    {"present", unit<TestFile>},
    {"filled", unit<TestFile>},
    {"zero", unit<TestFile>},
    {"any", unit<TestFile>},
};

// Copied from the variant tables at compile time so that names and readers cannot drift apart.
// They are stored at namespace scope because variant_names returns spans into them, which must
// outlive the call.
constexpr auto kConnectionKindFileNames = names_of(kConnectionKindFileVariants);
constexpr auto kInputKindFileNames = names_of(kInputKindFileVariants);
constexpr auto kOutputKindFileNames = names_of(kOutputKindFileVariants);
constexpr auto kTestFileNames = names_of(kTestFileVariants);

}  // namespace

// name_of indexes the returned span without a bounds check, so each list needs an entry for every
// enumerator: Tier::official is position 2 and reads the third name.
template <>
std::span<const std::string_view> variant_names<Tier>() {
  return kTierNames;
}
template <>
std::span<const std::string_view> variant_names<Verb>() {
  return kVerbNames;
}
template <>
std::span<const std::string_view> variant_names<Resend>() {
  return kResendNames;
}
template <>
std::span<const std::string_view> variant_names<CredentialFile>() {
  return kCredentialFileNames;
}
// Keyed on the nested Variant, since name_of and from_position accept enum types only, not the
// struct around it.
template <>
std::span<const std::string_view> variant_names<ConnectionKindFile::Variant>() {
  return kConnectionKindFileNames;
}
template <>
std::span<const std::string_view> variant_names<PlaceFile>() {
  return kPlaceFileNames;
}
template <>
std::span<const std::string_view> variant_names<AcceptsFile>() {
  return kAcceptsFileNames;
}
template <>
std::span<const std::string_view> variant_names<InputKindFile::Variant>() {
  return kInputKindFileNames;
}
template <>
std::span<const std::string_view> variant_names<OutputKindFile::Variant>() {
  return kOutputKindFileNames;
}
template <>
std::span<const std::string_view> variant_names<TestFile::Variant>() {
  return kTestFileNames;
}
template <>
std::span<const std::string_view> variant_names<InputType>() {
  return kInputTypeNames;
}
template <>
std::span<const std::string_view> variant_names<MethodKind>() {
  return kMethodKindNames;
}
template <>
std::span<const std::string_view> variant_names<PaginationKind>() {
  return kPaginationKindNames;
}
template <>
std::span<const std::string_view> variant_names<Capability>() {
  return kCapabilityNames;
}
template <>
std::span<const std::string_view> variant_names<OutcomeClass>() {
  return kOutcomeClassNames;
}
template <>
std::span<const std::string_view> variant_names<ErrorClass>() {
  return kErrorClassNames;
}

bool ConnectionKindFile::allows_host(std::string_view host) const {
  // Text and secret fields carry no patterns, so they pass here too without a look at `variant`.
  if (hosts.empty()) return true;
  for (const std::string& pattern : hosts) {
    // Only a leading "*" is a wildcard; anywhere else it is an ordinary character. Comparison is
    // case-sensitive on both paths.
    if (pattern.starts_with('*')) {
      const std::string_view suffix = std::string_view(pattern).substr(1);
      // The strict size test makes "*" stand for at least one character: "*.corp.test" has the
      // suffix ".corp.test", so "eu.corp.test" matches, while ".corp.test" and "corp.test" do not.
      // A lone "*" has an empty suffix and matches any host that is not empty.
      if (host.size() > suffix.size() && host.ends_with(suffix)) return true;
    } else if (host == pattern) {
      return true;
    }
  }
  return false;
}

// The readers for enums without data share one path: "official" is found at index 2 and cast to
// Tier::official, and an object payload other than null is refused.
ReadResult<Tier> read_tier(json::Value&& value) { return read_unit_enum_as<Tier>(kTierNames, std::move(value)); }
ReadResult<Verb> read_verb(json::Value&& value) { return read_unit_enum_as<Verb>(kVerbNames, std::move(value)); }
ReadResult<Resend> read_resend(json::Value&& value) {
  return read_unit_enum_as<Resend>(kResendNames, std::move(value));
}
ReadResult<CredentialFile> read_credential_file(json::Value&& value) {
  return read_unit_enum_as<CredentialFile>(kCredentialFileNames, std::move(value));
}
// Enums with data go through read_enum, which returns the whole struct, its payload members filled
// beside `variant`.
ReadResult<ConnectionKindFile> read_connection_kind_file(json::Value&& value) {
  return read_enum<ConnectionKindFile>(kConnectionKindFileVariants, std::move(value));
}
ReadResult<PlaceFile> read_place_file(json::Value&& value) {
  return read_unit_enum_as<PlaceFile>(kPlaceFileNames, std::move(value));
}
ReadResult<AcceptsFile> read_accepts_file(json::Value&& value) {
  return read_unit_enum_as<AcceptsFile>(kAcceptsFileNames, std::move(value));
}
ReadResult<InputKindFile> read_input_kind_file(json::Value&& value) {
  return read_enum<InputKindFile>(kInputKindFileVariants, std::move(value));
}
ReadResult<OutputKindFile> read_output_kind_file(json::Value&& value) {
  return read_enum<OutputKindFile>(kOutputKindFileVariants, std::move(value));
}
ReadResult<TestFile> read_test_file(json::Value&& value) {
  return read_enum<TestFile>(kTestFileVariants, std::move(value));
}
ReadResult<InputType> read_input_type(json::Value&& value) {
  return read_unit_enum_as<InputType>(kInputTypeNames, std::move(value));
}
ReadResult<MethodKind> read_method_kind(json::Value&& value) {
  return read_unit_enum_as<MethodKind>(kMethodKindNames, std::move(value));
}
ReadResult<PaginationKind> read_pagination_kind(json::Value&& value) {
  return read_unit_enum_as<PaginationKind>(kPaginationKindNames, std::move(value));
}
ReadResult<Capability> read_capability(json::Value&& value) {
  return read_unit_enum_as<Capability>(kCapabilityNames, std::move(value));
}
ReadResult<OutcomeClass> read_outcome_class(json::Value&& value) {
  return read_unit_enum_as<OutcomeClass>(kOutcomeClassNames, std::move(value));
}
ReadResult<ErrorClass> read_error_class(json::Value&& value) {
  return read_unit_enum_as<ErrorClass>(kErrorClassNames, std::move(value));
}

// Uses the same list as read_error_class, so that reader accepts what is written here and gives
// the same class back.
json::Value error_class_to_json(ErrorClass error_class) { return json::Value(name_of(error_class)); }

}  // namespace korvela::model

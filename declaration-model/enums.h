#pragma once

// The closed vocabularies of a connector declaration. Enumerators stand in variant
// order: outside the declaration model an enum without data travels as its
// position in one byte, so the order is an interface. Enumerators whose written
// name is a C++ keyword carry a trailing underscore (`Verb::delete_` is "DELETE").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "declaration-model/read_error.h"
#include "platform/json/value.h"

namespace korvela::model {

enum class Tier : std::uint8_t { community, vendor_verified, official };

enum class Verb : std::uint8_t { get, post, put, patch, delete_ };

// Whether a call may be sent again: never, or only while the provider has not
// received it.
enum class Resend : std::uint8_t { never, until_received };

enum class CredentialFile : std::uint8_t { api_key, instance_url_token, instance_url_key_secret, fields };

// Where a request field goes.
enum class PlaceFile : std::uint8_t { body, query, path };

// What the user may give for an input.
enum class AcceptsFile : std::uint8_t { field_or_value, value_only, template_ };

enum class InputType : std::uint8_t {
  string,
  email,
  domain,
  url,
  integer,
  number,
  boolean,
  enum_,
  array,
  object,
  template_,
  output_schema,
};

enum class MethodKind : std::uint8_t { row_enrich, row_action, list_import, provider_action };

enum class PaginationKind : std::uint8_t { none, cursor, page, offset };

enum class Capability : std::uint8_t { email_finder, email_validation, phone_finder, record, action, list_import };

enum class OutcomeClass : std::uint8_t {
  valid,
  catch_all,
  unknown,
  not_found,
  invalid,
  error,
  found,
  created,
  updated,
  removed,
  accepted,
  already_exists,
  rejected,
};

// The first seven classes are answers a provider gives; the others arise in the
// runtime and may not stand in a declaration's error table.
enum class ErrorClass : std::uint8_t {
  auth_failed,
  forbidden,
  payment_required,
  invalid_input,
  rate_limited,
  provider_unavailable,
  provider_error,
  provider_circuit_open,
  provider_response_lost,
  response_too_large,
  stopped,
  no_credits,
  credential_unavailable,
  answer_mismatch,
  internal,
};
// The byte of an optional class that holds none.
inline constexpr std::uint8_t kNoErrorClass = 15;

// The kind of value one connection field holds.
struct ConnectionKindFile {
  enum class Variant : std::uint8_t { text, secret, url };
  Variant variant = Variant::text;
  // url: the host patterns. "*" followed by a suffix matches a longer host that
  // ends with the suffix; any other pattern matches that host exactly.
  std::vector<std::string> hosts{};

  // An empty list allows every host.
  bool allows_host(std::string_view host) const;
  friend bool operator==(const ConnectionKindFile&, const ConnectionKindFile&) = default;
};

// How a request field's value is formed.
struct InputKindFile {
  enum class Variant : std::uint8_t { text, integer, number, bool_, id, list, fixed, choice, flag, bool_or };
  Variant variant = Variant::text;
  std::string text{};                  // fixed: the text always sent; flag: the text sent for true
  std::vector<std::string> choices{};  // choice
  bool default_value = false;        // bool_or: used when the input is not given
  friend bool operator==(const InputKindFile&, const InputKindFile&) = default;
};

// The payload of `bool_text`: what is written for true, then for false.
struct BoolText {
  std::string when_true{};
  std::string when_false{};
  friend bool operator==(const BoolText&, const BoolText&) = default;
};

// How a declared output is taken from an answer.
struct OutputKindFile {
  enum class Variant : std::uint8_t { text, number, bool_, array, id, any, join, bool_text };
  Variant variant = Variant::text;
  std::string pointer{};  // join: applied to each element; empty takes the element itself
  BoolText bool_text{};  // bool_text
  friend bool operator==(const OutputKindFile&, const OutputKindFile&) = default;
};

// The test a rule applies to the value at its pointer.
struct TestFile {
  enum class Variant : std::uint8_t { equals, is, blank, present, filled, zero, any };
  Variant variant = Variant::equals;
  std::string text{};    // equals
  bool value = false;  // is
  friend bool operator==(const TestFile&, const TestFile&) = default;
};

// The written names of an enum's variants, in position order. Defined for every
// enum above; for an enum with data, for its `Variant`.
template <class E>
std::span<const std::string_view> variant_names();
template <> std::span<const std::string_view> variant_names<Tier>();
template <> std::span<const std::string_view> variant_names<Verb>();
template <> std::span<const std::string_view> variant_names<Resend>();
template <> std::span<const std::string_view> variant_names<CredentialFile>();
template <> std::span<const std::string_view> variant_names<ConnectionKindFile::Variant>();
template <> std::span<const std::string_view> variant_names<PlaceFile>();
template <> std::span<const std::string_view> variant_names<AcceptsFile>();
template <> std::span<const std::string_view> variant_names<InputKindFile::Variant>();
template <> std::span<const std::string_view> variant_names<OutputKindFile::Variant>();
template <> std::span<const std::string_view> variant_names<TestFile::Variant>();
template <> std::span<const std::string_view> variant_names<InputType>();
template <> std::span<const std::string_view> variant_names<MethodKind>();
template <> std::span<const std::string_view> variant_names<PaginationKind>();
template <> std::span<const std::string_view> variant_names<Capability>();
template <> std::span<const std::string_view> variant_names<OutcomeClass>();
template <> std::span<const std::string_view> variant_names<ErrorClass>();

template <class E>
  requires std::is_enum_v<E>
constexpr std::uint8_t position(E value) {
  return static_cast<std::uint8_t>(value);
}

template <class E>
  requires std::is_enum_v<E>
std::string_view name_of(E value) {
  return variant_names<E>()[position(value)];
}

// The variant at a position; none for a byte beyond the last variant.
template <class E>
  requires std::is_enum_v<E>
std::optional<E> from_position(std::uint8_t byte) {
  if (byte >= variant_names<E>().size()) return std::nullopt;
  return static_cast<E>(byte);
}

ReadResult<Tier> read_tier(platform::json::Value&& value);
ReadResult<Verb> read_verb(platform::json::Value&& value);
ReadResult<Resend> read_resend(platform::json::Value&& value);
ReadResult<CredentialFile> read_credential_file(platform::json::Value&& value);
ReadResult<ConnectionKindFile> read_connection_kind_file(platform::json::Value&& value);
ReadResult<PlaceFile> read_place_file(platform::json::Value&& value);
ReadResult<AcceptsFile> read_accepts_file(platform::json::Value&& value);
ReadResult<InputKindFile> read_input_kind_file(platform::json::Value&& value);
ReadResult<OutputKindFile> read_output_kind_file(platform::json::Value&& value);
ReadResult<TestFile> read_test_file(platform::json::Value&& value);
ReadResult<InputType> read_input_type(platform::json::Value&& value);
ReadResult<MethodKind> read_method_kind(platform::json::Value&& value);
ReadResult<PaginationKind> read_pagination_kind(platform::json::Value&& value);
ReadResult<Capability> read_capability(platform::json::Value&& value);
ReadResult<OutcomeClass> read_outcome_class(platform::json::Value&& value);
ReadResult<ErrorClass> read_error_class(platform::json::Value&& value);

// The class's written name as a JSON string.
platform::json::Value error_class_to_json(ErrorClass error_class);

}  // namespace korvela::model

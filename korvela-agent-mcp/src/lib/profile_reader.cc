/*
 * Turns the text of a profile document into a connection profile. read_profile_document peeks at
 * the first value and hands the reader to the object form or the array form, and both work from
 * one field table whose entries read a value straight into its profile member. Errors travel up as
 * json::ReadError and become AgentError only in read_profile_document. The contents are not judged
 * here: an empty text or an expiry in the past is read like any other value.
 */
#include "korvela-agent-mcp/src/lib/profile_reader.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/json/reader.h"
#include "platform/text/decimal.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using platform::Done;
using platform::fail;
using platform::Status;

constexpr std::string_view kStructName = "struct AgentConnectionProfile";
// The 6 is written out and must be changed by hand together with kProfileFields.
constexpr std::string_view kWithSixElements = "struct AgentConnectionProfile with 6 elements";

std::string_view type_name(json::Type type) {
  switch (type) {
    case json::Type::null: return "null";
    case json::Type::boolean: return "boolean";
    case json::Type::number: return "number";
    case json::Type::string: return "string";
    case json::Type::array: return "sequence";
    case json::Type::object: return "map";
  }
  return "value";
}

// Called after peek and before the value is read, so the error is placed where the reader stands
// at the wrong value.
json::ReadError invalid_type(const json::Reader& reader, json::Type found, std::string_view expected) {
  std::string message = "invalid type: ";
  message += type_name(found);
  message += ", expected ";
  message += expected;
  return reader.error_here(message);
}

json::ReadError invalid_length(const json::Reader& reader, std::size_t length,
                               std::string_view expected) {
  std::string message = "invalid length ";
  platform::text::append_decimal(message, static_cast<std::uint64_t>(length));
  message += ", expected ";
  message += expected;
  return reader.error_here(message);
}

// The type is peeked first so that a wrong one gives the "invalid type" message. `out` changes
// only when the read succeeds.
Status<json::ReadError> read_text(json::Reader& reader, std::string& out) {
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  if (*type != json::Type::string) return fail(invalid_type(reader, *type, "a string"));
  auto text = reader.read_string();
  if (!text) return fail(std::move(text).error());
  out = std::move(*text);
  return Done{};
}

// The status is returned only after `out` is set, so `out` is replaced even when the read fails;
// callers must go by the status.
Status<json::ReadError> read_secret(json::Reader& reader, SecretString& out) {
  std::string text;
  auto read = read_text(reader, text);
  out = SecretString::take(text);
  return read;
}

// Only a plain run of digits that fits 64 bits: "-0", "1.0" and "1e3" are refused.
Status<json::ReadError> read_u64(json::Reader& reader, std::uint64_t& out) {
  auto type = reader.peek();
  if (!type) return fail(std::move(type).error());
  if (*type != json::Type::number) return fail(invalid_type(reader, *type, "u64"));
  // Kept from before the read, so that a refused number is reported where it begins and not where
  // it ends.
  const std::size_t start = reader.offset();
  auto number = reader.read_number();
  if (!number) return fail(std::move(number).error());
  if (number->form() != json::Number::Form::unsigned_integer ||
      number->written().find_first_not_of("0123456789") != std::string::npos) {
    return fail(reader.error_at(start, "invalid value: number " + number->written() + ", expected u64"));
  }
  // as_u64 is dereferenced unchecked: this relies on the test above having returned for each
  // number that is not an unsigned integer.
  out = *number->as_u64();
  return Done{};
}

// Picks the reading function from the member's type at compile time. Each instance has the same
// signature, which lets the field table hold them as plain function pointers. A member that is
// neither text nor secret must be a std::uint64_t, or the call does not compile.
template <auto Member>
Status<json::ReadError> read_member(json::Reader& reader, AgentConnectionProfile& profile) {
  auto& member = profile.*Member;
  using T = std::remove_reference_t<decltype(member)>;
  if constexpr (std::is_same_v<T, SecretString>) {
    return read_secret(reader, member);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return read_text(reader, member);
  } else {
    return read_u64(reader, member);
  }
}

// A key that is not required may be left out, and the profile member then keeps its default.
// Present but null is not the same as left out: null fails with an "invalid type" error.
struct ProfileField {
  std::string_view key;
  bool required;
  Status<json::ReadError> (*read)(json::Reader&, AgentConnectionProfile&);
};

// The file's fields, in the file's order; the array form lists them in this order.
constexpr std::array<ProfileField, 6> kProfileFields{{
    {"gateway_url", true, &read_member<&AgentConnectionProfile::gateway_url>},
    {"bearer_token", false, &read_member<&AgentConnectionProfile::bearer_token>},
    {"bootstrap_code", false, &read_member<&AgentConnectionProfile::bootstrap_code>},
    {"workspace_id", true, &read_member<&AgentConnectionProfile::workspace_id>},
    {"session_id", true, &read_member<&AgentConnectionProfile::session_id>},
    {"expires_at_unix_seconds", true, &read_member<&AgentConnectionProfile::expires_at_unix_seconds>},
}};

// Also gives the position in the table through `index`. For an unknown key that is the table's
// size, so it must not be used when the result is null.
const ProfileField* field_of(std::string_view key, std::size_t& index) {
  for (index = 0; index < kProfileFields.size(); ++index) {
    if (kProfileFields[index].key == key) return &kProfileFields[index];
  }
  return nullptr;
}

Status<json::ReadError> read_object_form(json::Reader& reader, AgentConnectionProfile& profile) {
  if (auto begun = reader.begin_object(); !begun) return begun;
  // Runs parallel to kProfileFields: seen[i] belongs to kProfileFields[i].
  std::array<bool, kProfileFields.size()> seen{};
  for (;;) {
    auto key = reader.next_key();
    if (!key) return fail(std::move(key).error());
    if (!key->has_value()) break;
    std::size_t index = 0;
    const ProfileField* field = field_of(**key, index);
    if (field == nullptr) {
      // The value of an unknown key still has to be consumed, or the next next_key call would not
      // stand at a key.
      if (auto skipped = reader.skip_value(); !skipped) return skipped;
      continue;
    }
    // Tested before the value is read, so a repeated key cannot overwrite the first value.
    if (seen[index]) return fail(reader.error_here("duplicate field `" + std::string(field->key) + "`"));
    seen[index] = true;
    if (auto read = field->read(reader, profile); !read) return read;
  }
  // Missing keys are reported in table order, one at a time: an empty object names gateway_url.
  for (std::size_t i = 0; i < kProfileFields.size(); ++i) {
    if (kProfileFields[i].required && !seen[i]) {
      return fail(reader.error_here("missing field `" + std::string(kProfileFields[i].key) + "`"));
    }
  }
  return Done{};
}

// Elements that the array leaves out take their defaults only when they have one.
Status<json::ReadError> read_array_form(json::Reader& reader, AgentConnectionProfile& profile) {
  if (auto begun = reader.begin_array(); !begun) return begun;
  std::size_t count = 0;
  for (;;) {
    auto more = reader.next_element();
    if (!more) return fail(std::move(more).error());
    if (!*more) break;
    if (count >= kProfileFields.size()) {
      // Surplus elements are read past and counted, so that the error can give the full length:
      // eight elements give "invalid length 8, expected fewer elements in array".
      if (auto skipped = reader.skip_value(); !skipped) return skipped;
      ++count;
      continue;
    }
    if (auto read = kProfileFields[count].read(reader, profile); !read) return read;
    ++count;
  }
  if (count > kProfileFields.size()) {
    return fail(invalid_length(reader, count, "fewer elements in array"));
  }
  // The last field is required, so an array with fewer than six elements fails here. With four, i
  // = 4 is session_id and the error says "invalid length 4".
  for (std::size_t i = count; i < kProfileFields.size(); ++i) {
    if (kProfileFields[i].required) return fail(invalid_length(reader, count, kWithSixElements));
  }
  return Done{};
}

}  // namespace

platform::Result<AgentConnectionProfile, AgentError> read_profile_document(std::string_view text) {
  json::Reader reader(text);
  AgentConnectionProfile profile;
  auto type = reader.peek();
  if (!type) return fail(AgentError::from_read_error(type.error()));
  Status<json::ReadError> read = Done{};
  if (*type == json::Type::object) {
    read = read_object_form(reader, profile);
  } else if (*type == json::Type::array) {
    read = read_array_form(reader, profile);
  } else {
    read = fail(invalid_type(reader, *type, kStructName));
  }
  // finish runs only after a successful read, so it cannot replace an earlier error.
  if (read) read = reader.finish();
  if (!read) return fail(AgentError::from_read_error(read.error()));
  return profile;
}

}  // namespace korvela::agent

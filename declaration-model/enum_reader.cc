/*
 * Splits a JSON enum value into a variant name and payload and, for enums of unit variants, turns
 * the name into its index in the caller's list. Each failure is returned, not thrown. The name is
 * looked up before the payload is checked, so an unknown name is the error reported when both are
 * wrong.
 */
#include "declaration-model/enum_reader.h"

namespace korvela::model {

namespace json = platform::json;
using platform::fail;

ReadResult<EnumTag> split_enum(json::Value&& value) {
  if (std::string* name = value.if_string()) return EnumTag{std::move(*name), std::nullopt};
  json::Object* object = value.if_object();
  if (!object) return fail(invalid_type(value, expected::kStringOrMap));
  // An empty object fails here too, so members[0] below exists and is the sole member.
  if (object->size() != 1) return fail(ReadError{std::string(message::kNotSingleKeyMap)});
  json::Members members = std::move(*object).take_members();
  return EnumTag{std::move(members[0].key), std::move(members[0].value)};
}

std::optional<std::size_t> find_name(std::span<const std::string_view> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

// With "get" a unit variant, "get" and {"get": null} both pass, while {"get": 1} fails.
ReadStatus expect_unit(const std::optional<json::Value>& payload) {
  if (payload && !payload->is_null()) return fail(invalid_type(*payload, expected::kUnit));
  return platform::Done{};
}

ReadResult<std::size_t> read_unit_enum(std::span<const std::string_view> names, json::Value&& value) {
  auto tag = split_enum(std::move(value));
  if (!tag) return fail(std::move(tag).error());
  const std::optional<std::size_t> position = find_name(names, tag->name);
  if (!position) return fail(unknown_variant(tag->name, names));
  if (auto unit = expect_unit(tag->payload); !unit) return fail(std::move(unit).error());
  // read_unit_enum_as casts this index to the enumerator, so names must follow enumerator order.
  return *position;
}

}  // namespace korvela::model

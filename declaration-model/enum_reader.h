#pragma once

// The one reader of every declaration enum. A variant is written as its name (a
// JSON string) or as an object of one member, the name as key and the payload as
// value. The name is looked up first; the payload is then read by the variant's
// kind: unit, newtype (one value of a field kind), tuple (an array form) or struct
// (an object form with the variant's own keys).
//
// An enum without data is a C++ enum class whose enumerators stand in variant
// order. An enum with data is a struct whose `variant` member is such an enum
// class, beside the members that hold the payloads; its reader is a table of its
// variants in order:
//
//   constexpr Variant<TestFile> kTestFileVariants[] = {
//       {"equals", newtype<&TestFile::text, kind::Text>},
//       {"blank", unit<TestFile>}, ...
//   };

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "declaration-model/field_kinds.h"
#include "declaration-model/read_error.h"
#include "declaration-model/reading_messages.h"
#include "declaration-model/record_reader.h"
#include "platform/json/value.h"

namespace korvela::model {

// A variant name with its payload; no payload when the name stood alone.
struct EnumTag {
  std::string name;
  std::optional<platform::json::Value> payload;
};

// Splits a string or a one-member object into name and payload.
ReadResult<EnumTag> split_enum(platform::json::Value&& value);

std::optional<std::size_t> find_name(std::span<const std::string_view> names, std::string_view name);

// A unit variant accepts no payload or a null one.
ReadStatus expect_unit(const std::optional<platform::json::Value>& payload);

// An enum whose variants are all unit variants; answers the variant's position.
ReadResult<std::size_t> read_unit_enum(std::span<const std::string_view> names, platform::json::Value&& value);

template <class E>
ReadResult<E> read_unit_enum_as(std::span<const std::string_view> names, platform::json::Value&& value) {
  auto position = read_unit_enum(names, std::move(value));
  if (!position) return platform::fail(std::move(position).error());
  return static_cast<E>(*position);
}

template <class E>
using VariantReader = ReadStatus (*)(E& value, std::optional<platform::json::Value>&& payload);

template <class E>
struct Variant {
  std::string_view name;
  VariantReader<E> read;
};

template <class E, std::size_t N>
constexpr std::array<std::string_view, N> names_of(const Variant<E> (&variants)[N]) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = variants[i].name;
  return names;
}

namespace detail {

template <class E>
ReadStatus unit_payload(E&, std::optional<platform::json::Value>&& payload) {
  return expect_unit(payload);
}

template <auto Member, class Kind>
ReadStatus newtype_payload(typename MemberOf<Member>::record& value,
                           std::optional<platform::json::Value>&& payload) {
  if (!payload) return platform::fail(invalid_type_described(message::kUnitVariant, expected::kNewtypeVariant));
  return store<Member, Kind>(value, std::move(*payload));
}

template <auto Member, const auto& Layout>
ReadStatus tuple_payload(typename MemberOf<Member>::record& value, std::optional<platform::json::Value>&& payload) {
  if (!payload) return platform::fail(invalid_type_described(message::kUnitVariant, expected::kTupleVariant));
  platform::json::Array* elements = payload->if_array();
  if (!elements) return platform::fail(invalid_type(*payload, expected::kTupleVariant));
  if (elements->empty()) return platform::fail(invalid_type_described("null", Layout.name));
  return fill_from_elements(Layout, value.*Member, std::move(*elements));
}

template <const auto& Layout, class E>
ReadStatus struct_payload(E& value, std::optional<platform::json::Value>&& payload) {
  if (!payload) return platform::fail(invalid_type_described(message::kUnitVariant, expected::kStructVariant));
  platform::json::Object* object = payload->if_object();
  if (!object) return platform::fail(invalid_type(*payload, expected::kStructVariant));
  return fill_from_members(Layout, value, std::move(*object).take_members());
}

template <class T>
struct LayoutOf;
template <class R>
struct LayoutOf<RecordLayout<R>> {
  using record = R;
};

}  // namespace detail

template <class E>
inline constexpr VariantReader<E> unit = &detail::unit_payload<E>;

// One value of a field kind, held in `Member`.
template <auto Member, class Kind>
inline constexpr VariantReader<typename detail::MemberOf<Member>::record> newtype =
    &detail::newtype_payload<Member, Kind>;

// Several values, read like the array form of `Layout` into the record `Member`.
template <auto Member, const auto& Layout>
inline constexpr VariantReader<typename detail::MemberOf<Member>::record> tuple =
    &detail::tuple_payload<Member, Layout>;

// Named fields, read by the object form of `Layout`, whose fields are members of
// the enum's own struct.
template <const auto& Layout>
inline constexpr VariantReader<typename detail::LayoutOf<std::remove_cvref_t<decltype(Layout)>>::record>
    struct_variant = &detail::struct_payload<Layout, typename detail::LayoutOf<std::remove_cvref_t<decltype(Layout)>>::record>;

template <class E>
ReadResult<E> read_variant(std::span<const Variant<E>> variants, std::string_view name,
                           std::optional<platform::json::Value>&& payload) {
  std::size_t position = 0;
  while (position < variants.size() && variants[position].name != name) ++position;
  if (position == variants.size()) {
    std::vector<std::string_view> names;
    for (const Variant<E>& variant : variants) names.push_back(variant.name);
    return platform::fail(unknown_variant(name, names));
  }
  E value{};
  value.variant = static_cast<decltype(value.variant)>(position);
  if (auto read = variants[position].read(value, std::move(payload)); !read) {
    return platform::fail(std::move(read).error());
  }
  return value;
}

template <class E>
ReadResult<E> read_enum(std::span<const Variant<E>> variants, platform::json::Value&& value) {
  auto tag = split_enum(std::move(value));
  if (!tag) return platform::fail(std::move(tag).error());
  return read_variant(variants, tag->name, std::move(tag->payload));
}

}  // namespace korvela::model

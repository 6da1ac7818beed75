#pragma once

// The one reader of every declaration record. A record is described by a name for
// messages and a table of its fields in declared order, each with its key, kind,
// presence and the member it fills:
//
//   constexpr Field<RateFile> kRateFileFields[] = {
//       {"requests_per_minute", optional, to<&RateFile::requests_per_minute, kind::U32>},
//       {"window_ms", optional, to<&RateFile::window_ms, kind::U32>},
//   };
//
// The engine owns every rule of the object form and the array form and every
// message, so a record's reader is its table and nothing more.

#include <bitset>
#include <cassert>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "declaration-model/field_kinds.h"
#include "declaration-model/read_error.h"
#include "declaration-model/reading_messages.h"
#include "platform/json/value.h"

namespace korvela::model {

// required: must be given. optional: may be left out, a null counts as left out,
// and the member is a std::optional. defaulted: may be left out and then keeps its
// value-initialised default (false, empty list, empty map); a null is refused.
enum class Presence : std::uint8_t { required, optional, defaulted };
inline constexpr Presence required = Presence::required;
inline constexpr Presence optional = Presence::optional;
inline constexpr Presence defaulted = Presence::defaulted;

template <class R>
using FieldReader = ReadStatus (*)(R& record, platform::json::Value&& value);

namespace detail {

template <auto Member>
struct MemberOf;
template <class R, class M, M R::*Member>
struct MemberOf<Member> {
  using record = R;
  using type = M;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <auto Member, class Kind>
ReadStatus store(typename MemberOf<Member>::record& record, platform::json::Value&& value) {
  auto read = Kind::read(std::move(value));
  if (!read) return platform::fail(std::move(read).error());
  record.*Member = std::move(read).value();
  return platform::Done{};
}

}  // namespace detail

// Where a field's value goes, and how it is read.
template <class R>
struct Slot {
  FieldReader<R> read;
  bool holds_optional;
};

template <auto Member, class Kind>
constexpr Slot<typename detail::MemberOf<Member>::record> make_slot() {
  using M = typename detail::MemberOf<Member>::type;
  using T = typename Kind::type;
  static_assert(std::is_same_v<M, T> || std::is_same_v<M, std::optional<T>>,
                "the member does not hold the field's kind");
  return {&detail::store<Member, Kind>, detail::IsOptional<M>::value};
}
template <auto Member, class Kind>
inline constexpr auto to = make_slot<Member, Kind>();

template <class R>
struct Field {
  consteval Field(std::string_view key, Presence presence, Slot<R> slot)
      : key(key), presence(presence), read(slot.read) {
    // Not a constant expression, so a table that pairs an optional presence with a
    // member that cannot be absent (or the reverse) does not compile.
    if ((presence == Presence::optional) != slot.holds_optional) throw "presence and member disagree";
  }
  std::string_view key;
  Presence presence;
  FieldReader<R> read;
};

template <class R>
struct RecordLayout {
  std::string_view name;  // as messages name the record: "struct Top"
  std::span<const Field<R>> fields;
};

namespace detail {

template <class R>
std::vector<std::string_view> keys_of(std::span<const Field<R>> fields) {
  std::vector<std::string_view> keys;
  keys.reserve(fields.size());
  for (const Field<R>& field : fields) keys.push_back(field.key);
  return keys;
}

}  // namespace detail

// Reads one field's value by its presence and kind.
template <class R>
ReadStatus read_field(const Field<R>& field, R& record, platform::json::Value&& value) {
  if (field.presence == Presence::optional && value.is_null()) return platform::Done{};
  return field.read(record, std::move(value));
}

// The object form over members in their order: every key must be a field, none
// twice; then the first required field not given, in declared order, is named.
template <class R>
ReadStatus fill_from_members(const RecordLayout<R>& layout, R& record, platform::json::Members&& members) {
  assert(layout.fields.size() <= 64);
  std::bitset<64> given;
  for (platform::json::Member& member : members) {
    std::size_t index = 0;
    while (index < layout.fields.size() && layout.fields[index].key != member.key) ++index;
    if (index == layout.fields.size()) return platform::fail(unknown_field(member.key, detail::keys_of(layout.fields)));
    if (given[index]) return platform::fail(duplicate_field(member.key));
    given[index] = true;
    if (auto read = read_field(layout.fields[index], record, std::move(member.value)); !read) return read;
  }
  for (std::size_t index = 0; index < layout.fields.size(); ++index) {
    if (!given[index] && layout.fields[index].presence == Presence::required) {
      return platform::fail(missing_field(layout.fields[index].key));
    }
  }
  return platform::Done{};
}

template <class R>
ReadResult<R> read_object_form(const RecordLayout<R>& layout, platform::json::Value&& value) {
  auto object = take_object(value, layout.name);
  if (!object) return platform::fail(std::move(object).error());
  R record{};
  if (auto read = fill_from_members(layout, record, std::move(**object).take_members()); !read) {
    return platform::fail(std::move(read).error());
  }
  return record;
}

// The array form: element i is field i. When the elements end, the defaulted
// fields that follow take their defaults up to the first field without one.
template <class R>
ReadStatus fill_from_elements(const RecordLayout<R>& layout, R& record, platform::json::Array&& elements) {
  const std::size_t count = layout.fields.size();
  for (std::size_t index = 0; index < count; ++index) {
    const Field<R>& field = layout.fields[index];
    if (index < elements.size()) {
      if (auto read = read_field(field, record, std::move(elements[index])); !read) return read;
    } else if (field.presence != Presence::defaulted) {
      return platform::fail(too_short(index, layout.name, count));
    }
  }
  if (elements.size() > count) return platform::fail(too_long(elements.size()));
  return platform::Done{};
}

template <class R>
ReadResult<R> read_array_form(const RecordLayout<R>& layout, platform::json::Value&& value) {
  auto array = take_array(value, layout.name);
  if (!array) return platform::fail(std::move(array).error());
  R record{};
  if (auto read = fill_from_elements(layout, record, std::move(**array)); !read) {
    return platform::fail(std::move(read).error());
  }
  return record;
}

// Any value: an object by the object form, an array by the array form.
template <class R>
ReadResult<R> read_record(const RecordLayout<R>& layout, platform::json::Value&& value) {
  if (value.is_array()) return read_array_form(layout, std::move(value));
  return read_object_form(layout, std::move(value));
}

}  // namespace korvela::model

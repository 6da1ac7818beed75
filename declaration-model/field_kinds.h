#pragma once

// The kinds of value a declaration field holds. Each kind reads one JSON value,
// consuming it, into the C++ type it names as `type`, or fails with the reading
// message for a value it does not take.

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "declaration-model/read_error.h"
#include "declaration-model/reading_messages.h"
#include "platform/json/value.h"

namespace korvela::model {

ReadResult<std::string> read_text(platform::json::Value&& value);
ReadResult<bool> read_boolean(platform::json::Value&& value);
// A number written as decimal digits only, at most `max`; `expected` names the
// width in the message for a value that is no number.
ReadResult<std::uint64_t> read_unsigned(const platform::json::Value& value, std::uint64_t max,
                                        std::string_view expected);
// The array or object that a value holds, for the caller to take apart in place;
// a value of another type fails with the message naming `expected`.
ReadResult<platform::json::Array*> take_array(platform::json::Value& value, std::string_view expected);
ReadResult<platform::json::Object*> take_object(platform::json::Value& value, std::string_view expected);

namespace kind {

struct Text {
  using type = std::string;
  static ReadResult<type> read(platform::json::Value&& value) { return read_text(std::move(value)); }
};

struct Bool {
  using type = bool;
  static ReadResult<type> read(platform::json::Value&& value) { return read_boolean(std::move(value)); }
};

template <class T, std::uint64_t Max, const std::string_view& Expected>
struct Unsigned {
  using type = T;
  static ReadResult<type> read(platform::json::Value&& value) {
    auto read = read_unsigned(value, Max, Expected);
    if (!read) return platform::fail(std::move(read).error());
    return static_cast<T>(*read);
  }
};

using U16 = Unsigned<std::uint16_t, 0xffff, expected::kU16>;
using U32 = Unsigned<std::uint32_t, 0xffffffff, expected::kU32>;
using U64 = Unsigned<std::uint64_t, 0xffffffffffffffff, expected::kU64>;

// Any value, null included, held unchanged for a later reading.
struct Raw {
  using type = platform::json::Value;
  static ReadResult<type> read(platform::json::Value&& value) { return std::move(value); }
};

// An array, each element read as K; the first failing element fails the list.
template <class K>
struct List {
  using type = std::vector<typename K::type>;
  static ReadResult<type> read(platform::json::Value&& value) {
    auto array = take_array(value, expected::kSequence);
    if (!array) return platform::fail(std::move(array).error());
    type out;
    out.reserve((*array)->size());
    for (platform::json::Value& element : **array) {
      auto read = K::read(std::move(element));
      if (!read) return platform::fail(std::move(read).error());
      out.push_back(std::move(read).value());
    }
    return out;
  }
};

// An object, each member's value read as K in member order; the entries are held
// in the byte order of their keys.
template <class K>
struct Map {
  using type = std::map<std::string, typename K::type>;
  static ReadResult<type> read(platform::json::Value&& value) {
    auto object = take_object(value, expected::kMap);
    if (!object) return platform::fail(std::move(object).error());
    type out;
    for (platform::json::Member& member : std::move(**object).take_members()) {
      auto read = K::read(std::move(member.value));
      if (!read) return platform::fail(std::move(read).error());
      out.insert_or_assign(std::move(member.key), std::move(read).value());
    }
    return out;
  }
};

// A value read by a reader of its own: an enum's, or a record's from either form.
template <auto Read>
struct ReadBy {
  using type = typename decltype(Read(std::declval<platform::json::Value&&>()))::value_type;
  static ReadResult<type> read(platform::json::Value&& value) { return Read(std::move(value)); }
};
template <auto Read>
using Enum = ReadBy<Read>;
template <auto Read>
using Record = ReadBy<Read>;

}  // namespace kind
}  // namespace korvela::model

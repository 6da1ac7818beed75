#pragma once

// The one in-memory JSON value of every component: null, boolean, number, string,
// array or object. Objects keep their members in insertion order.
//
// A value may nest to any depth: copying, comparing, destroying and writing one
// never recurse without bound (past a few dozen levels, or from the start, they
// walk it with a stack of their own), so a value built by hand far deeper than
// the reader's 128 levels is as safe to hold as a shallow one.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/json/node_storage.h"
#include "platform/json/number.h"

namespace korvela::platform::json {

enum class Type : std::uint8_t { null, boolean, number, string, array, object };

class Value;
struct Member;
using Array = std::vector<Value, NodeAllocator<Value>>;
// An object's members in order.
using Members = std::vector<Member, NodeAllocator<Member>>;

// An insertion-ordered object. Setting a key that is present replaces its value in
// place; removing a member moves the last member into its place. Lookup by key is
// constant time in large objects: their table of member positions is built on the
// first lookup, so an object that is only walked is never hashed. Concurrent
// lookups in an object that nobody changes are safe.
class Object {
 public:
  Object();
  Object(const Object& other);
  Object(Object&& other) noexcept;
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept;
  ~Object();

  std::size_t size() const;
  bool empty() const;
  void reserve(std::size_t count);

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The position of a key in member order.
  std::optional<std::size_t> index_of(std::string_view key) const;

  // Replaces the value of a present key in place, or appends a new member.
  Value& set(std::string key, Value value);
  // Appends without looking for the key; the caller knows it is new.
  Value& append_new(std::string key, Value value);
  // Removes a member by moving the last member into its place.
  std::optional<Value> remove(std::string_view key);

  const Member& at(std::size_t index) const;
  Member& at(std::size_t index);
  // Member values may change through these; keys must not.
  Members::const_iterator begin() const;
  Members::const_iterator end() const;
  Members::iterator begin();
  Members::iterator end();

  Members take_members() &&;
  // An object of these members, which the caller knows to have distinct keys.
  static Object from_distinct_members(Members members);

  friend bool operator==(const Object& a, const Object& b);

 private:
  friend class Value;   // copies and empties members in its walks
  friend class Reader;  // makes members in place
  struct Index;
  const Index* index() const;
  void drop_index();
  std::optional<std::size_t> lookup(std::string_view key) const;

  Members members_;
  // Open-addressed table of member positions of a large object, made on its first
  // lookup and kept up to date by every change after that.
  mutable std::atomic<Index*> index_{nullptr};
};

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(Number n) : data_(std::move(n)) {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  Value(I n)
      : data_(std::is_signed_v<I> ? Number::of_signed(static_cast<std::int64_t>(n))
                                  : Number::of_unsigned(static_cast<std::uint64_t>(n))) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept = default;
  // A container with elements is destroyed by drop_nested, which counts how deep
  // the destruction has gone and, deep inside a value, goes on in steps.
  ~Value() {
    if (has_children()) drop_nested();
  }

  Type type() const { return static_cast<Type>(data_.index()); }
  bool is_null() const { return type() == Type::null; }
  bool is_bool() const { return type() == Type::boolean; }
  bool is_number() const { return type() == Type::number; }
  bool is_string() const { return type() == Type::string; }
  bool is_array() const { return type() == Type::array; }
  bool is_object() const { return type() == Type::object; }

  // Each gives the held value, or null when the value is of another type.
  const bool* if_bool() const { return std::get_if<bool>(&data_); }
  const Number* if_number() const { return std::get_if<Number>(&data_); }
  const std::string* if_string() const { return std::get_if<std::string>(&data_); }
  std::string* if_string() { return std::get_if<std::string>(&data_); }
  const Array* if_array() const { return std::get_if<Array>(&data_); }
  Array* if_array() { return std::get_if<Array>(&data_); }
  const Object* if_object() const { return std::get_if<Object>(&data_); }
  Object* if_object() { return std::get_if<Object>(&data_); }

  // Member of an object, or null for a missing key or a value that is no object.
  const Value* get(std::string_view key) const;
  Value* get(std::string_view key);

  friend bool operator==(const Value& a, const Value& b);

 private:
  friend class Reader;  // builds values in place
  using Data = std::variant<std::monostate, bool, Number, std::string, Array, Object>;
  static constexpr std::size_t kFirstContainer = static_cast<std::size_t>(Type::array);

  // The reader makes each value in place, from the start of its type.
  template <class T, class... Args>
  explicit Value(std::in_place_type_t<T> type, Args&&... args) : data_(type, std::forward<Args>(args)...) {}

  bool has_children() const {
    if (const Array* elements = std::get_if<Array>(&data_)) return !elements->empty();
    if (const Object* members = std::get_if<Object>(&data_)) return !members->empty();
    return false;
  }
  static Data copy_of(const Value& other);
  void copy_containers(const Value& other);
  void drop_nested() noexcept;
  void drop_nested_in_steps() noexcept;

  Data data_;
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member& a, const Member& b) = default;
};

// Inline for the destructor, which asks every container; defined here, where a
// member is a complete type.
inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }

// Whether the value holds containers more than `levels` deep: a scalar holds none,
// [] and {"a":1} are one level, [[1]] two. What lies below `levels` is not visited.
bool nests_deeper_than(const Value& value, std::size_t levels);

}  // namespace korvela::platform::json

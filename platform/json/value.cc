#include "platform/json/value.h"

#include <cassert>
#include <limits>
#include <memory>

#include "platform/json/walk_stack.h"
#include "platform/random/random.h"

namespace korvela::platform::json {

namespace {

// Objects up to this size are searched member by member (keys of one object mostly
// differ in length, so a miss costs little); larger ones get a table.
constexpr std::size_t kLinearLimit = 16;
// Marks a free slot, so no member may have this position; append_new asserts that.
constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();

std::size_t hash_key(std::string_view key) { return random::keyed_hash(key.data(), key.size()); }

// Copies and destructions recurse through the standard containers, which is
// fastest, while they are fewer than this many containers deep on this thread;
// deeper down they walk with a stack of their own instead.
constexpr std::size_t kRecursionLimit = 64;
thread_local std::size_t recursion_depth = 0;

// One level more of that recursion, for as long as it lives.
class Deeper {
 public:
  Deeper() { ++recursion_depth; }
  ~Deeper() { --recursion_depth; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;
};

}  // namespace

// Linear probing over a power-of-two table, at most half full.
struct Object::Index {
  std::vector<std::uint32_t> slots;

  std::size_t mask() const { return slots.size() - 1; }

  static std::unique_ptr<Index> build(const Members& members) {
    auto index = std::make_unique<Index>();
    std::size_t capacity = 16;
    while (capacity < members.size() * 2) capacity *= 2;
    index->slots.assign(capacity, kEmptySlot);
    for (std::size_t i = 0; i < members.size(); ++i) index->insert(members, static_cast<std::uint32_t>(i));
    return index;
  }

  void insert(const Members& members, std::uint32_t position) {
    std::size_t s = hash_key(members[position].key) & mask();
    while (slots[s] != kEmptySlot) s = (s + 1) & mask();
    slots[s] = position;
  }

  std::size_t slot_of(const Members& members, std::uint32_t position) const {
    std::size_t s = hash_key(members[position].key) & mask();
    while (slots[s] != position) s = (s + 1) & mask();
    return s;
  }

  // Empties a slot and moves later entries of its probe run back, so that every
  // entry stays reachable from its home slot without markers of removal.
  void erase_slot(const Members& members, std::size_t hole) {
    for (std::size_t next = (hole + 1) & mask(); slots[next] != kEmptySlot; next = (next + 1) & mask()) {
      const std::size_t home = hash_key(members[slots[next]].key) & mask();
      // The entry may fill the hole unless its home lies cyclically in (hole, next].
      const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (stays) continue;
      slots[hole] = slots[next];
      hole = next;
    }
    slots[hole] = kEmptySlot;
  }
};

Object::Object() = default;
Object::Object(const Object& other) : members_(other.members_) {}
// Nothing reads an object while it is moved or destroyed, so these take its table
// with plain loads and stores: an atomic exchange would lock the bus on every move.
Object::Object(Object&& other) noexcept
    : members_(std::move(other.members_)), index_(other.index_.load(std::memory_order_relaxed)) {
  other.index_.store(nullptr, std::memory_order_relaxed);
}
Object& Object::operator=(const Object& other) {
  if (this != &other) *this = Object(other);
  return *this;
}
Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    drop_index();
    members_ = std::move(other.members_);
    index_.store(other.index_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.index_.store(nullptr, std::memory_order_relaxed);
  }
  return *this;
}
Object::~Object() { drop_index(); }

void Object::drop_index() {
  if (Index* table = index_.load(std::memory_order_relaxed)) {
    index_.store(nullptr, std::memory_order_relaxed);
    const std::unique_ptr<Index> dropped(table);
  }
}

// The table of a large object, made now if it is missing. Two threads that look
// up at once may both make one; the first to publish wins.
const Object::Index* Object::index() const {
  // Acquire pairs with the release of the publishing exchange, so the slots are seen filled.
  if (Index* existing = index_.load(std::memory_order_acquire)) return existing;
  std::unique_ptr<Index> made = Index::build(members_);
  Index* expected = nullptr;
  if (index_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return made.release();
  // The exchange failed and stored the other thread's table in expected; the one made here is
  // freed on return.
  return expected;
}

void Object::reserve(std::size_t count) { members_.reserve(count); }

std::optional<std::size_t> Object::lookup(std::string_view key) const {
  // An object that shrank to 16 members or fewer may still own a table; it goes unused here but
  // must stay correct, as the object can grow again.
  if (members_.size() <= kLinearLimit) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].key == key) return i;
    return std::nullopt;
  }
  const Index& table = *index();
  for (std::size_t s = hash_key(key) & table.mask();; s = (s + 1) & table.mask()) {
    std::uint32_t at = table.slots[s];
    if (at == kEmptySlot) return std::nullopt;
    if (members_[at].key == key) return at;
  }
}

const Value* Object::find(std::string_view key) const {
  auto at = lookup(key);
  return at ? &members_[*at].value : nullptr;
}

Value* Object::find(std::string_view key) {
  auto at = lookup(key);
  return at ? &members_[*at].value : nullptr;
}

std::optional<std::size_t> Object::index_of(std::string_view key) const { return lookup(key); }

Value& Object::set(std::string key, Value value) {
  if (auto at = lookup(key)) {
    members_[*at].value = std::move(value);
    return members_[*at].value;
  }
  return append_new(std::move(key), std::move(value));
}

Value& Object::append_new(std::string key, Value value) {
  assert(members_.size() < kEmptySlot);
  members_.push_back(Member{std::move(key), std::move(value)});
  if (Index* table = index_.load(std::memory_order_relaxed)) {
    // A table of 64 slots takes the 32nd member; the 33rd drops it, and the next lookup builds one
    // of 128.
    if (members_.size() * 2 <= table->slots.size()) {
      table->insert(members_, static_cast<std::uint32_t>(members_.size() - 1));
    } else {
      drop_index();
    }
  }
  return members_.back().value;
}

std::optional<Value> Object::remove(std::string_view key) {
  auto at = lookup(key);
  if (!at) return std::nullopt;
  const auto last = static_cast<std::uint32_t>(members_.size() - 1);
  if (Index* table = index_.load(std::memory_order_relaxed)) {
    // The table is patched while both keys are still in place, since its steps hash them. Removing
    // position 5 of 20 frees the slot of 5, then rewrites the slot holding 19 to 5.
    table->erase_slot(members_, table->slot_of(members_, static_cast<std::uint32_t>(*at)));
    if (*at != last) table->slots[table->slot_of(members_, last)] = static_cast<std::uint32_t>(*at);
  }
  Value removed = std::move(members_[*at].value);
  // The last member is not moved onto itself.
  if (*at != last) members_[*at] = std::move(members_.back());
  members_.pop_back();
  return removed;
}

const Member& Object::at(std::size_t index) const { return members_.at(index); }
Member& Object::at(std::size_t index) { return members_.at(index); }
Members::const_iterator Object::begin() const { return members_.begin(); }
Members::const_iterator Object::end() const { return members_.end(); }
Members::iterator Object::begin() { return members_.begin(); }
Members::iterator Object::end() { return members_.end(); }

Members Object::take_members() && {
  drop_index();
  return std::move(members_);
}

Object Object::from_distinct_members(Members members) {
  Object object;
  object.members_ = std::move(members);
  return object;
}

// Order counts: the same members in another order compare unequal.
bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

Value::Value(const Value& other) : data_(copy_of(other)) {
  // Past the recursion's limit a container comes back null, to be copied in steps.
  if (data_.index() != other.data_.index()) copy_containers(other);
}

Value::Data Value::copy_of(const Value& other) {
  if (other.data_.index() < kFirstContainer) return other.data_;
  if (recursion_depth >= kRecursionLimit) return Data();
  const Deeper deeper;
  return other.data_;
}

Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}

// Past the recursion's limit a copy goes one level at a time: a container is made
// with its other members copied, and each container inside it is left null until
// its own step comes off the stack. No member table is copied, as no copy of an
// object copies one; a copy builds its own on its first lookup.
void Value::copy_containers(const Value& other) {
  struct Step {
    const Value* from;
    Value* to;
  };
  WalkStack<Step> pending;
  // Capacity is reserved first, so the addresses of the placeholders stay put.
  const auto copy_level = [&pending](const Value& from, Value& to) {
    if (const Array* elements = from.if_array()) {
      Array& copy = to.data_.emplace<Array>();
      copy.reserve(elements->size());
      for (const Value& element : *elements) {
        if (element.data_.index() >= kFirstContainer) {
          pending.push({&element, &copy.emplace_back()});
        } else {
          copy.push_back(element);
        }
      }
      return;
    }
    const Members& members = from.if_object()->members_;
    Members& copy = to.data_.emplace<Object>().members_;
    copy.reserve(members.size());
    for (const Member& member : members) {
      if (member.value.data_.index() >= kFirstContainer) {
        pending.push({&member.value, &copy.emplace_back(Member{member.key, Value()}).value});
      } else {
        copy.push_back(member);
      }
    }
  };
  copy_level(other, *this);
  while (!pending.empty()) {
    const Step step = pending.top();
    pending.pop();
    copy_level(*step.from, *step.to);
  }
}

// Within the recursion's limit the container is destroyed here, its elements one
// level deeper; past it, in steps.
void Value::drop_nested() noexcept {
  if (recursion_depth >= kRecursionLimit) {
    drop_nested_in_steps();
    return;
  }
  const Deeper deeper;
  // The elements leave with their buffer, which moves no element, and are
  // destroyed while the depth is counted; the emptied container goes after.
  if (Array* elements = std::get_if<Array>(&data_)) {
    const Array dropped = std::move(*elements);
  } else {
    const Members dropped = std::move(std::get_if<Object>(&data_)->members_);
  }
}

// Depth first: a container is emptied once no element of it holds anything more,
// so that destroying it destroys only its own elements. Nothing is moved: a short
// text held inside its value would be copied along, and the copy left behind
// unwiped.
void Value::drop_nested_in_steps() noexcept {
  struct Level {
    Value* value;
    std::size_t next;
  };
  // The next element, from `next` on, that holds anything itself.
  const auto next_full_child = [](Value& container, std::size_t& next) -> Value* {
    if (Array* elements = std::get_if<Array>(&container.data_)) {
      while (next < elements->size()) {
        Value& element = (*elements)[next++];
        if (element.has_children()) return &element;
      }
      return nullptr;
    }
    Members& members = std::get_if<Object>(&container.data_)->members_;
    while (next < members.size()) {
      Value& value = members[next++].value;
      if (value.has_children()) return &value;
    }
    return nullptr;
  };
  std::size_t next = 0;
  Value* child = next_full_child(*this, next);
  if (child == nullptr) return;
  WalkStack<Level> levels;
  levels.push({this, next});
  levels.push({child, 0});
  while (!levels.empty()) {
    Level& level = levels.top();
    if (Value* full = next_full_child(*level.value, level.next)) {
      levels.push({full, 0});
      continue;
    }
    if (level.value != this) level.value->data_.emplace<std::monostate>();
    levels.pop();
  }
}

// Pairs of containers wait on a stack; every other pair is compared as it comes.
bool operator==(const Value& a, const Value& b) {
  struct Pair {
    const Value* a;
    const Value* b;
  };
  WalkStack<Pair> pending;
  const auto same_or_pending = [&pending](const Value& x, const Value& y) {
    if (x.data_.index() != y.data_.index()) return false;
    switch (x.type()) {
      case Type::null:
        return true;
      case Type::boolean:
        return *x.if_bool() == *y.if_bool();
      case Type::number:
        return *x.if_number() == *y.if_number();
      case Type::string:
        return *x.if_string() == *y.if_string();
      case Type::array:
      case Type::object:
        break;
    }
    pending.push({&x, &y});
    return true;
  };
  // The sizes of two containers of one type, their keys in order, and their
  // elements or member values.
  const auto same_level = [&same_or_pending](const Value& x, const Value& y) {
    if (const Array* xs = x.if_array()) {
      const Array& ys = *y.if_array();
      if (xs->size() != ys.size()) return false;
      for (std::size_t i = 0; i < xs->size(); ++i)
        if (!same_or_pending((*xs)[i], ys[i])) return false;
      return true;
    }
    const Object& xs = *x.if_object();
    const Object& ys = *y.if_object();
    if (xs.size() != ys.size()) return false;
    auto other = ys.begin();
    for (const Member& member : xs) {
      if (member.key != other->key || !same_or_pending(member.value, other->value)) return false;
      ++other;
    }
    return true;
  };
  if (!same_or_pending(a, b)) return false;
  while (!pending.empty()) {
    const Pair pair = pending.top();
    pending.pop();
    if (!same_level(*pair.a, *pair.b)) return false;
  }
  return true;
}

bool nests_deeper_than(const Value& value, std::size_t levels) {
  struct Level {
    const Value* container;
    std::size_t depth;
  };
  WalkStack<Level> pending;
  // False once a container would lie below `levels`; others wait on the stack.
  const auto enter = [&pending, levels](const Value& child, std::size_t depth) {
    if (!child.is_array() && !child.is_object()) return true;
    if (depth > levels) return false;
    pending.push({&child, depth});
    return true;
  };
  if (!enter(value, 1)) return true;
  while (!pending.empty()) {
    const Level level = pending.top();
    pending.pop();
    if (const Array* elements = level.container->if_array()) {
      for (const Value& element : *elements)
        if (!enter(element, level.depth + 1)) return true;
    } else {
      for (const Member& member : *level.container->if_object())
        if (!enter(member.value, level.depth + 1)) return true;
    }
  }
  return false;
}

const Value* Value::get(std::string_view key) const {
  const Object* object = if_object();
  return object ? object->find(key) : nullptr;
}

Value* Value::get(std::string_view key) {
  Object* object = if_object();
  return object ? object->find(key) : nullptr;
}

}  // namespace korvela::platform::json

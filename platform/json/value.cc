/*
 * Keeps the members of an object in one vector, in insertion order, and finds them by key with a
 * scan of up to 16 members or, above that, with a hash table of positions. The table belongs to
 * one object and is built by the first lookup that needs it. Changes go through lookup first,
 * except for appends of keys known to be new. Since slots hold positions and no keys, whatever
 * adds, moves or removes a member must also patch the table or drop it.
 */
#include "platform/json/value.h"

#include <cassert>
#include <limits>
#include <memory>

#include "platform/random/random.h"

namespace korvela::platform::json {

namespace {

// Objects up to this size are searched member by member (keys of one object mostly
// differ in length, so a miss costs little); larger ones get a table.
constexpr std::size_t kLinearLimit = 16;
// Marks a free slot, so no member may have this position; append_new asserts that.
constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();

std::size_t hash_key(std::string_view key) { return random::keyed_hash(key.data(), key.size()); }

}  // namespace

// Linear probing over a power-of-two table, at most half full.
struct Object::Index {
  std::vector<std::uint32_t> slots;

  std::size_t mask() const { return slots.size() - 1; }

  static std::unique_ptr<Index> build(const std::vector<Member>& members) {
    auto index = std::make_unique<Index>();
    // Doubling from 16 until twice the members fit: 17 members need 34 slots and get 64. The free
    // slots are what ends a probe for an absent key.
    std::size_t capacity = 16;
    while (capacity < members.size() * 2) capacity *= 2;
    index->slots.assign(capacity, kEmptySlot);
    for (std::size_t i = 0; i < members.size(); ++i) index->insert(members, static_cast<std::uint32_t>(i));
    return index;
  }

  void insert(const std::vector<Member>& members, std::uint32_t position) {
    std::size_t s = hash_key(members[position].key) & mask();
    while (slots[s] != kEmptySlot) s = (s + 1) & mask();
    slots[s] = position;
  }

  // Compares positions, not keys, and does not stop at an empty slot, so the position must be in
  // the table.
  std::size_t slot_of(const std::vector<Member>& members, std::uint32_t position) const {
    std::size_t s = hash_key(members[position].key) & mask();
    while (slots[s] != position) s = (s + 1) & mask();
    return s;
  }

  // Empties a slot and moves later entries of its probe run back, so that every
  // entry stays reachable from its home slot without markers of removal.
  void erase_slot(const std::vector<Member>& members, std::size_t hole) {
    for (std::size_t next = (hole + 1) & mask(); slots[next] != kEmptySlot; next = (next + 1) & mask()) {
      // Homes are hashed anew from the keys, so the members must not have moved yet. With 16
      // slots, hole 14 and next 1, an entry with home 15 stays, while one with home 14 moves into
      // the hole.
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
// The copy starts without a table and builds its own when a lookup needs it.
Object::Object(const Object& other) : members_(other.members_) {}
// Positions stay right because the vector moves as a whole, so the table can go with it.
Object::Object(Object&& other) noexcept
    : members_(std::move(other.members_)),
      index_(other.index_.exchange(nullptr, std::memory_order_relaxed)) {}
Object& Object::operator=(const Object& other) {
  // Copies into a temporary first, so a copy that throws leaves this object as it was.
  if (this != &other) *this = Object(other);
  return *this;
}
Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    drop_index();
    members_ = std::move(other.members_);
    index_.store(other.index_.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return *this;
}
Object::~Object() { drop_index(); }

void Object::drop_index() { std::unique_ptr<Index>(index_.exchange(nullptr, std::memory_order_relaxed)).reset(); }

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

std::size_t Object::size() const { return members_.size(); }
bool Object::empty() const { return members_.empty(); }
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
std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
std::vector<Member>::const_iterator Object::end() const { return members_.end(); }
std::vector<Member>::iterator Object::begin() { return members_.begin(); }
std::vector<Member>::iterator Object::end() { return members_.end(); }

std::vector<Member> Object::take_members() && {
  drop_index();
  return std::move(members_);
}

Object Object::from_distinct_members(std::vector<Member> members) {
  Object object;
  object.members_ = std::move(members);
  return object;
}

// Order counts: the same members in another order compare unequal.
bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

const Value* Value::get(std::string_view key) const {
  const Object* object = if_object();
  return object ? object->find(key) : nullptr;
}

Value* Value::get(std::string_view key) {
  Object* object = if_object();
  return object ? object->find(key) : nullptr;
}

}  // namespace korvela::platform::json

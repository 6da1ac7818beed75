#include "platform/json/value.h"

#include <cassert>
#include <limits>

#include "platform/random/random.h"

namespace korvela::platform::json {

namespace {

// Objects up to this size are searched member by member; larger ones get a table.
constexpr std::size_t kLinearLimit = 8;
constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();

std::size_t hash_key(std::string_view key) { return random::keyed_hash(key.data(), key.size()); }

}  // namespace

Object::Object() = default;
Object::Object(const Object& other)
    : members_(other.members_), index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}
Object::Object(Object&& other) noexcept = default;
Object& Object::operator=(const Object& other) {
  if (this != &other) *this = Object(other);
  return *this;
}
Object& Object::operator=(Object&& other) noexcept = default;
Object::~Object() = default;

std::size_t Object::size() const { return members_.size(); }
bool Object::empty() const { return members_.empty(); }
void Object::reserve(std::size_t count) { members_.reserve(count); }

std::optional<std::size_t> Object::lookup(std::string_view key) const {
  if (!index_) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].key == key) return i;
    return std::nullopt;
  }
  const std::vector<std::uint32_t>& slots = index_->slots;
  std::size_t mask = slots.size() - 1;
  for (std::size_t s = hash_key(key) & mask;; s = (s + 1) & mask) {
    std::uint32_t at = slots[s];
    if (at == kEmptySlot) return std::nullopt;
    if (members_[at].key == key) return at;
  }
}

void Object::index_insert(std::uint32_t position) {
  std::vector<std::uint32_t>& slots = index_->slots;
  std::size_t mask = slots.size() - 1;
  std::size_t s = hash_key(members_[position].key) & mask;
  while (slots[s] != kEmptySlot) s = (s + 1) & mask;
  slots[s] = position;
}

void Object::rebuild_index() {
  if (members_.size() <= kLinearLimit) {
    index_.reset();
    return;
  }
  std::size_t capacity = 16;
  while (capacity < members_.size() * 2) capacity *= 2;
  if (!index_) index_ = std::make_unique<Index>();
  index_->slots.assign(capacity, kEmptySlot);
  for (std::size_t i = 0; i < members_.size(); ++i) index_insert(static_cast<std::uint32_t>(i));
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
  if (index_ && members_.size() * 2 <= index_->slots.size()) {
    index_insert(static_cast<std::uint32_t>(members_.size() - 1));
  } else if (members_.size() > kLinearLimit) {
    rebuild_index();
  }
  return members_.back().value;
}

std::optional<Value> Object::remove(std::string_view key) {
  auto at = lookup(key);
  if (!at) return std::nullopt;
  Value removed = std::move(members_[*at].value);
  if (*at + 1 != members_.size()) members_[*at] = std::move(members_.back());
  members_.pop_back();
  rebuild_index();
  return removed;
}

const Member& Object::at(std::size_t index) const { return members_.at(index); }
Member& Object::at(std::size_t index) { return members_.at(index); }
std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
std::vector<Member>::const_iterator Object::end() const { return members_.end(); }
std::vector<Member>::iterator Object::begin() { return members_.begin(); }
std::vector<Member>::iterator Object::end() { return members_.end(); }

std::vector<Member> Object::take_members() && {
  index_.reset();
  return std::move(members_);
}

Object Object::from_distinct_members(std::vector<Member> members) {
  Object object;
  object.members_ = std::move(members);
  object.rebuild_index();
  return object;
}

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

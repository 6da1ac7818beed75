#include "declaration-catalog/move_keys.h"

#include <utility>
#include <vector>

namespace korvela::catalog {

platform::json::Object move_keys(platform::json::Value& value, std::span<const std::string_view> keys) {
  platform::json::Object moved;
  platform::json::Object* object = value.if_object();
  if (object == nullptr) return moved;
  // The removals of Object::remove done on the bare members, so that the lookup
  // table of a large object is built once rather than after every key.
  std::vector<platform::json::Member> members = std::move(*object).take_members();
  for (std::string_view key : keys) {
    std::size_t at = 0;
    while (at < members.size() && members[at].key != key) ++at;
    if (at == members.size()) continue;
    moved.append_new(std::string(key), std::move(members[at].value));
    if (at + 1 != members.size()) members[at] = std::move(members.back());
    members.pop_back();
  }
  *object = platform::json::Object::from_distinct_members(std::move(members));
  return moved;
}

}  // namespace korvela::catalog

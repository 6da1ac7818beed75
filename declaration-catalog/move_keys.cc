#include "declaration-catalog/move_keys.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korvela::catalog {

platform::json::Object move_keys(platform::json::Value& value, std::span<const std::string_view> keys) {
  platform::json::Object* object = value.if_object();
  if (object == nullptr) return platform::json::Object();
  // The removals of Object::remove done on the bare members, so that the lookup
  // table of a large object is built once rather than after every key; the moved
  // members gather in one block of their largest count.
  platform::json::Members members = std::move(*object).take_members();
  platform::json::Members moved;
  moved.reserve(std::min(keys.size(), members.size()));
  for (std::string_view key : keys) {
    std::size_t at = 0;
    while (at < members.size() && members[at].key != key) ++at;
    if (at == members.size()) continue;
    moved.push_back(std::move(members[at]));
    if (at + 1 != members.size()) members[at] = std::move(members.back());
    members.pop_back();
  }
  *object = platform::json::Object::from_distinct_members(std::move(members));
  return platform::json::Object::from_distinct_members(std::move(moved));
}

}  // namespace korvela::catalog

#include "declaration-catalog/move_keys.h"

namespace korvela::catalog {

platform::json::Object move_keys(platform::json::Value& value, std::span<const std::string_view> keys) {
  platform::json::Object moved;
  platform::json::Object* object = value.if_object();
  if (object == nullptr) return moved;
  for (std::string_view key : keys) {
    if (auto member = object->remove(key)) moved.append_new(std::string(key), std::move(*member));
  }
  return moved;
}

}  // namespace korvela::catalog

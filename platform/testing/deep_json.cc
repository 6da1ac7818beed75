/*
 * Builds, spells out and walks alternating array and object levels in loops, not by recursion. One
 * parity test serves all three functions, which keeps the value, its text and the path into it in
 * step.
 */
#include "platform/testing/deep_json.h"

#include <utility>

namespace korvela::platform::testing {

namespace {

bool is_array_level(std::size_t level) { return level % 2 == 0; }

}  // namespace

json::Value nested_value(std::size_t levels, json::Value innermost) {
  json::Value value = std::move(innermost);
  // Goes from the inside out: 3 levels wrap as array (2), object (1), array (0).
  for (std::size_t level = levels; level-- > 0;) {
    if (is_array_level(level)) {
      json::Array array;
      array.reserve(2);
      array.push_back(std::move(value));
      array.emplace_back("a");
      value = json::Value(std::move(array));
    } else {
      json::Object object;
      object.reserve(2);
      object.append_new("k", std::move(value));
      object.append_new("n", json::Value(1));
      value = json::Value(std::move(object));
    }
  }
  return value;
}

std::string nested_text(std::size_t levels, std::string_view innermost) {
  std::string text;
  text.reserve(levels * 8 + innermost.size());
  for (std::size_t level = 0; level < levels; ++level) text += is_array_level(level) ? "[" : "{\"k\":";
  text += innermost;
  // Closes in reverse order: 2 levels around x give [{"k":x,"n":1},"a"].
  for (std::size_t level = levels; level-- > 0;) text += is_array_level(level) ? ",\"a\"]" : ",\"n\":1}";
  return text;
}

// `depth` must not pass the levels built, as each step dereferences the child it expects.
json::Value& nested_part(json::Value& value, std::size_t depth) {
  json::Value* part = &value;
  for (std::size_t level = 0; level < depth; ++level) {
    part = is_array_level(level) ? &part->if_array()->front() : part->get("k");
  }
  return *part;
}

}  // namespace korvela::platform::testing

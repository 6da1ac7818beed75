#pragma once

// Hash and equality for std::unordered_map keyed by text, seeded per process and
// transparent, so that lookups by std::string_view allocate nothing.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/random/random.h"

namespace korvela::platform::random {

struct SeededTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return static_cast<std::size_t>(keyed_hash(text.data(), text.size()));
  }
};

struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

}  // namespace korvela::platform::random

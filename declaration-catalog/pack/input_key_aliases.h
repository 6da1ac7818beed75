#pragma once

// Input keys that a method used to take under another name.

#include <span>
#include <string_view>

namespace korvela::catalog {

struct InputKeyAlias {
  std::string_view provider;
  std::string_view method;
  std::string_view old_key;
  std::string_view new_key;
};

std::span<const InputKeyAlias> input_key_aliases();

}  // namespace korvela::catalog

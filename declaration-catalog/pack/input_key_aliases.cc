#include "declaration-catalog/pack/input_key_aliases.h"

#include <array>

namespace korvela::catalog {

std::span<const InputKeyAlias> input_key_aliases() {
  // exa's answer took its output schema as "outputSchema" in the first version of
  // its inputs.
  static constexpr std::array<InputKeyAlias, 1> kRows = {{
      {"exa", "answer", "outputSchema", "schema"},
  }};
  return kRows;
}

}  // namespace korvela::catalog

/*
 * Lists the three korvela table methods in a compile-time array, so the returned span never
 * dangles.
 */
#include "declaration-catalog/pack/table_methods.h"

#include <array>

namespace korvela::catalog {

std::span<const TableMethod> table_methods() {
  static constexpr std::array<TableMethod, 3> kRows = {{
      {"korvela", "send_row"},
      {"korvela", "send_list"},
      {"korvela", "find_rows"},
  }};
  return kRows;
}

}  // namespace korvela::catalog

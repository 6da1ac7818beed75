#pragma once

// The methods whose answer is built in process from the workspace's own tables.

#include <span>
#include <string_view>

namespace korvela::catalog {

struct TableMethod {
  std::string_view provider;
  std::string_view method;
};

std::span<const TableMethod> table_methods();

}  // namespace korvela::catalog

#include "declaration-catalog/connector_file_error.h"

#include <charconv>
#include <cstdint>

namespace korvela::catalog {

ConnectorFileError make_file_error(std::string at, std::string message) {
  if (at.empty()) at.push_back('/');
  return ConnectorFileError{std::move(at), std::move(message)};
}

// The checks make a pointer for every value they visit, so each is built at
// its final size, with no temporary for an index.
std::string child_pointer(std::string_view parent, std::string_view key) {
  std::string out;
  out.reserve(parent.size() + 1 + key.size());
  out.append(parent);
  out += '/';
  out.append(key);
  return out;
}

std::string child_pointer(std::string_view parent, std::size_t index) {
  char digits[20];
  auto written = std::to_chars(digits, digits + sizeof digits, std::uint64_t{index});
  return child_pointer(parent, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

}  // namespace korvela::catalog

#include "declaration-catalog/connector_file_error.h"

#include "platform/text/decimal.h"

namespace korvela::catalog {

ConnectorFileError make_file_error(std::string at, std::string message) {
  if (at.empty()) at.push_back('/');
  return ConnectorFileError{std::move(at), std::move(message)};
}

std::string child_pointer(std::string_view parent, std::string_view key) {
  std::string out(parent);
  out += '/';
  out += key;
  return out;
}

std::string child_pointer(std::string_view parent, std::size_t index) {
  return child_pointer(parent, platform::text::decimal(std::uint64_t{index}));
}

}  // namespace korvela::catalog

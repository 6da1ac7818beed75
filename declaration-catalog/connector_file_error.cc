/*
 * Builds pointer texts and the errors that carry them; both child_pointer forms end in the
 * FilePointer constructor, which copies its arguments, so the result outlives them.
 */
#include "declaration-catalog/connector_file_error.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace korvela::catalog {

ConnectorFileError make_file_error(std::string_view at, std::string message) {
  return ConnectorFileError{at.empty() ? std::string("/") : std::string(at), std::move(message)};
}

FilePointer::FilePointer(std::string_view parent, std::string_view segment)
    : size_(parent.size() + 1 + segment.size()) {
  // Must match the test in view(): 88 characters still fit inline_, 89 go to long_.
  if (size_ > kInline) {
    long_.reserve(size_);
    long_.append(parent);
    long_ += '/';
    long_.append(segment);
    return;
  }
  char* out = std::copy(parent.begin(), parent.end(), inline_.data());
  *out++ = '/';
  std::copy(segment.begin(), segment.end(), out);
}

FilePointer child_pointer(std::string_view parent, std::string_view key) { return FilePointer(parent, key); }

FilePointer child_pointer(std::string_view parent, std::size_t index) {
  // Twenty digits hold the largest 64-bit index, 18446744073709551615, so to_chars cannot run out
  // of room.
  char digits[20];
  auto written = std::to_chars(digits, digits + sizeof digits, std::uint64_t{index});
  return FilePointer(parent, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

}  // namespace korvela::catalog

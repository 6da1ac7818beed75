#pragma once

// The one failure of reading a connector file: where the file is wrong (a JSON
// pointer, "/" for the whole file) and why.

#include <string>
#include <string_view>

namespace korvela::catalog {

struct ConnectorFileError {
  // Segments are the file's keys and indexes as they are, without "~0"/"~1".
  std::string at;
  std::string message;
  friend bool operator==(const ConnectorFileError&, const ConnectorFileError&) = default;
};

// An empty pointer stands for the whole file and becomes "/".
ConnectorFileError make_file_error(std::string at, std::string message);

// Pointers are built from the empty text (the whole file) by appending "/" and a
// key, unescaped, or a zero-based index.
std::string child_pointer(std::string_view parent, std::string_view key);
std::string child_pointer(std::string_view parent, std::size_t index);

// Fixed messages that checks of several sections raise.
namespace file_message {
inline constexpr std::string_view kFromOne = "from 1";
inline constexpr std::string_view kChoiceNeedsValue = "a choice needs at least one value";
inline constexpr std::string_view kStartsAtOne = "starts at 1";
inline constexpr std::string_view kPageWithoutCursor =
    "a page of at least one item, and no cursor beside it";
// A method's path and a connection test's path alike.
inline constexpr std::string_view kPathShape = "a path starts with `/` and has no query or fragment";
}  // namespace file_message

}  // namespace korvela::catalog

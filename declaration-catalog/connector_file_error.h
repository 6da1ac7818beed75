#pragma once

// The one failure of reading a connector file: where the file is wrong (a JSON
// pointer, "/" for the whole file) and why.

#include <array>
#include <cstddef>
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
ConnectorFileError make_file_error(std::string_view at, std::string message);

// The text of a pointer that a check makes for a value it visits. The checks make
// one for every value, and nearly all of them are dropped unread, so a pointer of
// usual length is held inline: only a longer one takes a heap block. (Its own
// namespace keeps the catalog's checks out of argument-dependent lookup, where
// `checks::` and the catalog declare checks of the same name.)
namespace pointer_text {
class FilePointer {
 public:
  // `parent` + "/" + `segment`.
  FilePointer(std::string_view parent, std::string_view segment);
  FilePointer(const FilePointer&) = delete;
  FilePointer& operator=(const FilePointer&) = delete;

  std::string_view view() const { return size_ <= kInline ? std::string_view(inline_.data(), size_) : long_; }
  operator std::string_view() const { return view(); }

 private:
  static constexpr std::size_t kInline = 88;
  std::size_t size_ = 0;
  std::array<char, kInline> inline_;
  std::string long_;
};
}  // namespace pointer_text
using pointer_text::FilePointer;

// Pointers are built from the empty text (the whole file) by appending "/" and a
// key, unescaped, or a zero-based index.
FilePointer child_pointer(std::string_view parent, std::string_view key);
FilePointer child_pointer(std::string_view parent, std::size_t index);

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

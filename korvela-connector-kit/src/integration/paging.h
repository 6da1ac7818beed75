#pragma once

// The state of a list import between pages, and what a method declares of its
// paging. Every import starts at the first page (`PageState{}`); for the cursor and
// offset kinds that state stands for the first page, before any cursor or offset.

#include <cstdint>
#include <string>
#include <variant>

namespace korvela::kit {

// A method's paging, in the order of the declaration model's PaginationKind.
enum class PagingKind : std::uint8_t { none, cursor, page, offset };

struct PageState {
  struct Page {
    std::uint32_t number = 1;  // 1 is the first page
    friend bool operator==(const Page&, const Page&) = default;
  };
  struct Offset {
    std::uint64_t offset = 0;  // rows to skip
    std::uint32_t limit = 0;   // rows per page
    friend bool operator==(const Offset&, const Offset&) = default;
  };
  struct Cursor {
    std::string text;  // the provider's continuation text
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  std::variant<Page, Offset, Cursor> form;
  friend bool operator==(const PageState&, const PageState&) = default;
};

// The import has read its last page.
struct ImportEnd {
  friend bool operator==(ImportEnd, ImportEnd) = default;
};

// Where an import goes after a page: a next state, or the end.
using NextPage = std::variant<PageState, ImportEnd>;

}  // namespace korvela::kit

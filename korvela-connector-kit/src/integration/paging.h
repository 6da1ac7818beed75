#pragma once

// The state of a list import between pages, and what a method declares of its
// paging. Every import starts at the first page (`PageState{}`); for the cursor and
// offset kinds that state stands for the first page, before any cursor or offset.
//
// The checks fail with BadValue and one of the fixed texts below; provider hooks
// that page call them too.
//
//   auto next = provider.next_page(PagingKind::cursor, state, answer);

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "platform/base/result.h"

namespace korvela::kit {

// A method's paging, in the order of the declaration model's PaginationKind.
enum class PagingKind : std::uint8_t { none, cursor, page, offset };

// The paging kind that a method declares.
PagingKind paging_kind_of(model::PaginationKind kind);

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
  // The first page, written out: inside this record the variant cannot yet see
  // that Page has a default, so it would have no default of its own.
  std::variant<Page, Offset, Cursor> form = Page{};
  friend bool operator==(const PageState&, const PageState&) = default;
};

// The import has read its last page.
struct ImportEnd {
  friend bool operator==(ImportEnd, ImportEnd) = default;
};

// Where an import goes after a page: a next state, or the end.
using NextPage = std::variant<PageState, ImportEnd>;

inline constexpr std::string_view kDeclaredPagination = "declared pagination";
inline constexpr std::string_view kDeclaredPaginationResponse = "declared pagination response";
inline constexpr std::string_view kDeclaredPaginationToken = "declared pagination token";
inline constexpr std::string_view kListImportPage = "list import page";
inline constexpr std::string_view kListImportCursor = "list import cursor";
inline constexpr std::string_view kListImportOffset = "list import offset";

// The longest cursor, in bytes, and the largest page of the offset kind.
inline constexpr std::size_t kMaxCursorBytes = 1024;
inline constexpr std::uint32_t kMaxOffsetLimit = 500;

// Whether a state can stand for a position: a page from 1; a cursor that
// check_page_cursor gives back unchanged; an offset whose limit is 1 to 500 and
// whose sum with the limit fits 64 bits. BadValue "list import page", "list import
// cursor" or "list import offset".
platform::Status<catalog::IntegrationError> check_page_state(const PageState& state);

// The text without white space at its ends, when that is 1 to 1024 bytes of UTF-8
// with no byte below 0x20 and no 0x7F; BadValue "list import cursor" otherwise.
platform::Result<std::string, catalog::IntegrationError> check_page_cursor(std::string_view text);

}  // namespace korvela::kit

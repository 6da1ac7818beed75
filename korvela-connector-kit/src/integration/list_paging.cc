// List-import paging: the provider's own paging first, then the declared "pages".

#include <limits>

#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "platform/json/pointer.h"
#include "platform/text/utf8.h"
#include "platform/text/white_space.h"

namespace korvela::kit {

namespace {

using catalog::IntegrationError;
using platform::json::Value;
using PagingResult = platform::Result<NextPage, IntegrationError>;

constexpr std::uint32_t kLastPage = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kLastOffset = std::numeric_limits<std::uint64_t>::max();

platform::Failure<IntegrationError> refuse(std::string_view text) {
  return platform::fail(IntegrationError::bad_value(text));
}

bool sum_fits(std::uint64_t a, std::uint64_t b) { return a <= kLastOffset - b; }

// The list of the page: the first "items" pointer that finds anything decides.
platform::Result<const platform::json::Array*, IntegrationError> page_items(const catalog::DeclaredPages& pages,
                                                                            const Value& answer) {
  for (const std::string& pointer : pages.items) {
    const Value* found = platform::json::resolve_pointer(answer, pointer);
    if (found == nullptr) continue;
    if (const platform::json::Array* items = found->if_array()) return items;
    return refuse(kDeclaredPaginationResponse);
  }
  return refuse(kDeclaredPaginationResponse);
}

PagingResult next_cursor(const catalog::DeclaredPages& pages, const PageState& state, const Value& answer) {
  const auto* page = std::get_if<PageState::Page>(&state.form);
  const bool first_page = page != nullptr && page->number == 1;
  if (!first_page && !std::holds_alternative<PageState::Cursor>(state.form)) return refuse(kDeclaredPaginationToken);
  if (!pages.cursor) return refuse(kDeclaredPagination);
  const Value* next = platform::json::resolve_pointer(answer, *pages.cursor);
  if (next == nullptr || next->is_null()) return ImportEnd{};
  const std::string* text = next->if_string();
  if (text == nullptr) return refuse(kDeclaredPaginationResponse);
  if (platform::text::is_blank(*text)) return ImportEnd{};
  auto cursor = check_page_cursor(*text);
  if (!cursor) return platform::fail(std::move(cursor).error());
  return PageState{PageState::Cursor{std::move(cursor).value()}};
}

// The page kind ends only on an empty page (or the provider's own decision): a
// full page never tells that it is the last.
PagingResult next_page_number(const PageState& state) {
  const auto* page = std::get_if<PageState::Page>(&state.form);
  if (page == nullptr) return refuse(kDeclaredPaginationToken);
  if (page->number == kLastPage) return refuse(kListImportPage);
  return PageState{PageState::Page{page->number + 1}};
}

PagingResult next_offset(const PageState& state, std::size_t count) {
  if (const auto* page = std::get_if<PageState::Page>(&state.form)) {
    if (page->number != 1) return refuse(kDeclaredPaginationToken);
    // The first page's size becomes the limit of every later page.
    if (count > kMaxOffsetLimit) return refuse(kListImportOffset);
    const auto limit = static_cast<std::uint32_t>(count);
    return PageState{PageState::Offset{limit, limit}};
  }
  const auto* offset = std::get_if<PageState::Offset>(&state.form);
  if (offset == nullptr) return refuse(kDeclaredPaginationToken);
  if (count < offset->limit) return ImportEnd{};
  // The offset moves on by the limit, also after a page longer than the limit: the
  // rows past the limit are read again on the next page, so none is skipped.
  const std::uint64_t next = offset->offset + offset->limit;  // fits: the state was checked
  if (!sum_fits(next, offset->limit)) return refuse(kListImportOffset);
  return PageState{PageState::Offset{next, offset->limit}};
}

PagingResult declared_next_page(const catalog::ConnectorDeclaration& declaration, PagingKind kind,
                                const PageState& state, const Value& answer) {
  if (!declaration.pages) return refuse(kDeclaredPagination);
  auto items = page_items(*declaration.pages, answer);
  if (!items) return platform::fail(std::move(items).error());
  // An empty page ends the import whatever state it was fetched with.
  if ((*items)->empty()) return ImportEnd{};
  if (auto checked = check_page_state(state); !checked) return platform::fail(std::move(checked).error());
  switch (kind) {
    case PagingKind::cursor:
      return next_cursor(*declaration.pages, state, answer);
    case PagingKind::page:
      return next_page_number(state);
    case PagingKind::offset:
      return next_offset(state, (*items)->size());
    case PagingKind::none:
      break;
  }
  return ImportEnd{};
}

}  // namespace

PagingKind paging_kind_of(model::PaginationKind kind) {
  switch (kind) {
    case model::PaginationKind::none:
      return PagingKind::none;
    case model::PaginationKind::cursor:
      return PagingKind::cursor;
    case model::PaginationKind::page:
      return PagingKind::page;
    case model::PaginationKind::offset:
      return PagingKind::offset;
  }
  return PagingKind::none;
}

platform::Status<IntegrationError> check_page_state(const PageState& state) {
  if (const auto* page = std::get_if<PageState::Page>(&state.form)) {
    if (page->number == 0) return refuse(kListImportPage);
  } else if (const auto* cursor = std::get_if<PageState::Cursor>(&state.form)) {
    auto checked = check_page_cursor(cursor->text);
    if (!checked || *checked != cursor->text) return refuse(kListImportCursor);
  } else {
    const auto& offset = std::get<PageState::Offset>(state.form);
    if (offset.limit == 0 || offset.limit > kMaxOffsetLimit || !sum_fits(offset.offset, offset.limit)) {
      return refuse(kListImportOffset);
    }
  }
  return platform::Done{};
}

platform::Result<std::string, IntegrationError> check_page_cursor(std::string_view text) {
  // White space is trimmed by Unicode, which needs UTF-8; a provider's continuation
  // always is, as a JSON text.
  if (!platform::text::is_valid_utf8(text)) return refuse(kListImportCursor);
  const std::string_view trimmed = platform::text::trim_white_space(text);
  if (trimmed.empty() || trimmed.size() > kMaxCursorBytes) return refuse(kListImportCursor);
  for (char c : trimmed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return refuse(kListImportCursor);
  }
  return std::string(trimmed);
}

PagingResult ProviderInstance::next_page(PagingKind kind, const PageState& state, const Value& answer) const {
  if (kind == PagingKind::none) return ImportEnd{};
  HookOutcome<NextPage> own = call_hook(definition_->hooks.pages, kind, state, answer);
  if (own.failed()) return platform::fail(std::move(own).error());
  if (own.has_value()) return std::move(own).value();
  DeclarationResult declaration = declaration_of(*definition_);
  if (!declaration) return platform::fail(std::move(declaration).error());
  return declared_next_page(declaration->get(), kind, state, answer);
}

}  // namespace korvela::kit

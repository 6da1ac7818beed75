/*
 * Decides from the catalog methods whether a pages section must be present, must be absent or
 * needs a cursor, and then checks its pointers. The methods are searched first for one that
 * paginates at all and, if no cursor was given, again for one that pages by cursor.
 */
#include "declaration-catalog/checks/pages.h"

#include <algorithm>
#include <string>
#include <utility>

#include "declaration-catalog/checks/outputs.h"
#include "declaration-catalog/checks/pointers.h"
#include "declaration-catalog/checks/reading.h"
#include "declaration-model/pages_file.h"

namespace korvela::catalog::checks {
namespace {

constexpr std::string_view kPages = "/pages";
constexpr std::string_view kPagesItems = "/pages/items";
constexpr std::string_view kPagesCursor = "/pages/cursor";

// Returns the first match in catalog order, or null, so a message names the earliest method that
// caused the demand.
template <class Test>
const IntegrationMethod* first_method(const std::vector<IntegrationMethod>& methods, Test test) {
  auto found = std::find_if(methods.begin(), methods.end(), test);
  return found == methods.end() ? nullptr : &*found;
}

}  // namespace

Checked<std::optional<DeclaredPages>> check_pages(std::optional<platform::json::Value> pages,
                                                  const std::vector<IntegrationMethod>& methods) {
  const IntegrationMethod* paginated = first_method(
      methods, [](const IntegrationMethod& method) { return method.pagination != model::PaginationKind::none; });
  if (paginated == nullptr) {
    if (pages) return fail_at(kPages, message::kNoMethodPaginates);
    // No section and no method that paginates is a valid outcome, given as an empty optional and
    // not as a fault.
    return std::optional<DeclaredPages>();
  }
  if (!pages) return fail_at(kPages, "required: " + quoted(paginated->id, " paginates"));
  auto file = read_at(model::read_pages_file(std::move(*pages)), kPages);
  if (!file) return platform::fail(std::move(file).error());
  // Tested here because check_pointer_list accepts an empty list: its loop would simply not run.
  if (file->items.empty()) return fail_at(kPagesItems, message::kAtLeastOnePointer);
  auto items = check_pointer_list(std::move(file->items), kPagesItems);
  if (!items) return platform::fail(std::move(items).error());
  DeclaredPages declared;
  declared.items = std::move(items).value();
  if (!file->cursor) {
    // This second search is needed since the first paginating method may page in another way while
    // a later one uses a cursor.
    const IntegrationMethod* by_cursor = first_method(
        methods, [](const IntegrationMethod& method) { return method.pagination == model::PaginationKind::cursor; });
    if (by_cursor != nullptr) return fail_at(kPagesCursor, "required: " + quoted(by_cursor->id, " pages by cursor"));
    return std::optional<DeclaredPages>(std::move(declared));
  }
  // A cursor that is given is checked whether or not a method pages by cursor.
  auto cursor = check_json_pointer(std::move(*file->cursor), kPagesCursor);
  if (!cursor) return platform::fail(std::move(cursor).error());
  declared.cursor = std::move(cursor).value();
  return std::optional<DeclaredPages>(std::move(declared));
}

}  // namespace korvela::catalog::checks

/*
 * Checks the record of a removed method against the catalog entry and the file's version, then
 * copies its parts into a Tombstone. The raw value is read first, and the tests that follow go
 * through method, version, reason and replacement in that order, so the first of these at fault is
 * the one reported.
 */
#include "declaration-catalog/checks/tombstones.h"

#include <algorithm>
#include <string>
#include <utility>

#include "declaration-catalog/checks/reading.h"
#include "declaration-model/tombstone_file.h"
#include "platform/text/decimal.h"
#include "platform/text/white_space.h"

namespace korvela::catalog::checks {
namespace {

constexpr std::string_view kEveryMethod = "*";

bool is_catalog_method(const ProviderCatalogEntry& entry, std::string_view id) {
  return std::any_of(entry.methods.begin(), entry.methods.end(),
                     [id](const IntegrationMethod& method) { return method.id == id; });
}

// The limit is written into the text: for version 3 the message ends in "(3)".
std::string version_range(std::uint32_t version) {
  return "a version from 1 to this file's version (" + platform::text::decimal(std::uint64_t{version}) + ")";
}

}  // namespace

Checked<Tombstone> check_tombstone(platform::json::Value value, std::string_view at, const ProviderCatalogEntry& entry,
                                   std::uint32_t version) {
  auto file = read_at(model::read_tombstone_file(std::move(value)), at);
  if (!file) return platform::fail(std::move(file).error());
  // "*" stands for every method and so skips the lookup; any other name must still be in the
  // catalog.
  if (file->method != kEveryMethod && !is_catalog_method(entry, file->method)) {
    return fail_at(child_pointer(at, "method"),
                   quoted(file->method, ": a removed method stays in the catalog, so what names it still reads"));
  }
  // Both ends are included: with version 3, the values 1 to 3 pass, while 0 and 4 fail.
  if (file->removed_in < 1 || file->removed_in > version) {
    return fail_at(child_pointer(at, "removed_in"), version_range(version));
  }
  if (platform::text::is_blank(file->reason)) return fail_at(child_pointer(at, "reason"), message::kSayWhy);
  // A replacement is optional, but when given it must be a catalog method and differ from the
  // removed one, or it would point back at itself.
  if (file->replacement && (!is_catalog_method(entry, *file->replacement) || *file->replacement == file->method)) {
    return fail_at(child_pointer(at, "replacement"),
                   quoted(*file->replacement, " is not another method of this catalog"));
  }
  // Moving starts only after the last test, because the tests and their messages read the same
  // strings.
  Tombstone tombstone;
  tombstone.method = std::move(file->method);
  tombstone.reason = std::move(file->reason);
  tombstone.removed_in = file->removed_in;
  tombstone.replacement = std::move(file->replacement);
  return tombstone;
}

}  // namespace korvela::catalog::checks

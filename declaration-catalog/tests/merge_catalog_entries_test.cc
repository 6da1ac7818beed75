#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration-catalog/provider_pack.h"

namespace korvela::catalog {
namespace {

// An entry is named by its id; a prime marks an override (b' is an override of b).
ProviderCatalogEntry entry(std::string_view name) {
  ProviderCatalogEntry e;
  const std::string text(name);
  e.id = SharedText(text.substr(0, text.find('\'')));
  e.name = text;
  return e;
}

std::vector<ProviderCatalogEntry> entries(std::vector<std::string_view> names) {
  std::vector<ProviderCatalogEntry> list;
  for (std::string_view name : names) list.push_back(entry(name));
  return list;
}

std::vector<std::string> names(const std::vector<ProviderCatalogEntry>& list) {
  std::vector<std::string> out;
  for (const ProviderCatalogEntry& e : list) out.push_back(e.name);
  return out;
}

TEST(MergeCatalogEntries, ReplacesInPlaceAndInsertsBeforeTheLastEntry) {
  struct Case {
    std::vector<std::string_view> base;
    std::vector<std::string_view> overrides;
    std::vector<std::string> merged;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, {"b'", "d", "c'", "e", "b''"}, {"a", "b'", "d", "e", "c'"}},
      {{"a"}, {"x"}, {"x", "a"}},
      {{}, {"x", "y"}, {"x", "y"}},
      {{"a", "b"}, {}, {"a", "b"}},
      {{}, {}, {}},
      // Only the last entry replaced; it stays last.
      {{"a", "b"}, {"b'"}, {"a", "b'"}},
      // A new id repeated is emitted each time, before the last entry.
      {{"a", "b"}, {"x", "x'"}, {"a", "x", "x'", "b"}},
      // The first override of an id wins; its later repeats are dropped.
      {{"a", "b"}, {"a'", "a''"}, {"a'", "b"}},
      // Ids compare byte for byte.
      {{"a", "b"}, {"A"}, {"a", "A", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.merged));
    const auto base = entries(c.base);
    const auto overrides = entries(c.overrides);
    EXPECT_EQ(names(merge_catalog_entries(base, overrides)), c.merged);
  }
}

TEST(InstalledCatalogEntries, AreNoneBeforeAPackIsInstalled) {
  ASSERT_EQ(installed_provider_pack(), nullptr);
  EXPECT_TRUE(installed_catalog_entries().empty());
  EXPECT_EQ(find_catalog_entry("leadmagic"), nullptr);
  EXPECT_EQ(catalog_entry_overrides(), nullptr);
}

}  // namespace
}  // namespace korvela::catalog

// Start-up over the 24 built-in declarations: the pack this process installs.
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/provider_orders.h"
#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"

namespace korvela::kit {
namespace {

using catalog::ProviderCatalogEntry;
using catalog::ProviderPack;

// Each test loads the catalog itself and so can run alone or in any order; a repeated load keeps
// the installed pack. The checks are EXPECT_ because the ASSERT_ macros return no value and cannot
// stand in a function that returns a reference.
const ProviderPack& loaded_pack() {
  const auto loaded = load_connector_catalog();
  EXPECT_TRUE(loaded);
  const ProviderPack* pack = catalog::installed_provider_pack();
  EXPECT_NE(pack, nullptr);
  return *pack;
}

TEST(LoadConnectorCatalog, InstallsOnePackWithEveryEntryInPackOrder) {
  const ProviderPack& pack = loaded_pack();

  // Declared providers come first, in pack order, and the two entries without a declaration
  // follow. The loop further down relies on this when it uses one index for both kPackOrder and
  // the entries.
  std::vector<std::string_view> expected(catalog::kPackOrder.begin(), catalog::kPackOrder.end());
  expected.push_back("korvela");
  expected.push_back("custom_http");
  std::vector<std::string_view> ids;
  for (const ProviderCatalogEntry& entry : pack.entries) ids.push_back(entry.id.view());
  EXPECT_EQ(ids, expected);

  // A declared provider's entry is its declaration's, sharing the declaration's id text.
  for (std::size_t i = 0; i < catalog::kPackOrder.size(); ++i) {
    const auto* declaration = catalog::declaration_accessor(catalog::kPackOrder[i])();
    ASSERT_NE(declaration, nullptr);
    // Equal text would not be enough: the entry must share the declaration's id.
    EXPECT_TRUE(pack.entries[i].id.shares_with(declaration->catalog.id)) << ids[i];
    EXPECT_EQ(pack.entries[i].methods.size(), declaration->catalog.methods.size()) << ids[i];
  }
  EXPECT_EQ(pack.build_registry, &build_provider_registry);

  // Loading again keeps the same pack.
  EXPECT_TRUE(load_connector_catalog());
  // Compares addresses, so a second pack with equal content would not pass.
  EXPECT_EQ(catalog::installed_provider_pack(), &pack);
  // Another record with the same content is refused.
  const ProviderPack copy = pack;
  // A pack is told apart by its address, not its content, so even an exact copy is turned away
  // once another is installed.
  EXPECT_EQ(catalog::install_provider_pack(copy).error(), catalog::IntegrationError::bad_value("provider pack"));
}

TEST(LoadConnectorCatalog, CollectsTheObjectsInCatalogOrder) {
  const ProviderPack& pack = loaded_pack();
  // Built from the declarations in accessor order, so the comparison covers the order as well as
  // the content.
  std::vector<std::string> expected;
  for (const auto& row : catalog::declaration_accessors()) {
    for (const auto& object : row.declaration()->objects) expected.push_back(object.provider.str() + "/" + object.name);
  }
  std::vector<std::string> objects;
  std::vector<std::string> providers;
  for (const auto& object : pack.objects) {
    objects.push_back(object.provider.str() + "/" + object.name);
    // Notes a provider only when it differs from the one before. If a provider's objects were
    // split by another's, it would appear twice and the comparison below would fail.
    if (providers.empty() || providers.back() != object.provider.str()) providers.push_back(object.provider.str());
  }
  EXPECT_EQ(objects, expected);
  // A fixed count, because an object lost from a declaration would be missing from both lists and
  // leave them equal.
  EXPECT_EQ(objects.size(), 10u);
  EXPECT_EQ(providers, (std::vector<std::string>{"emailbison", "smartlead", "instantly"}));
}

TEST(LoadConnectorCatalog, ThePackCarriesTheBuiltInTables) {
  const ProviderPack& pack = loaded_pack();
  // These sizes are written out, so a change to a built-in table has to be made here too.
  EXPECT_EQ(pack.methods.size(), 142u);
  EXPECT_EQ(pack.copy_syntax.size(), 3u);
  EXPECT_EQ(pack.table_methods.size(), 3u);
  EXPECT_EQ(pack.key_aliases.size(), 1u);
  EXPECT_EQ(pack.waterfalls.size(), 3u);
  EXPECT_EQ(pack.step_bindings.size(), 19u);

  // The guides are embedded byte for byte, CRLF line ends included.
  const std::pair<std::string_view, std::size_t> guides[] = {
      {"emailbison", 2394}, {"instantly", 1622}, {"smartlead", 1381}};
  // Stops the test before the loop indexes both lists by the same number.
  ASSERT_EQ(pack.copy_syntax.size(), std::size(guides));
  for (std::size_t i = 0; i < std::size(guides); ++i) {
    EXPECT_EQ(pack.copy_syntax[i].provider, guides[i].first);
    // A change of line ends would alter the size by a byte for each line.
    EXPECT_EQ(pack.copy_syntax[i].guide.size(), guides[i].second) << guides[i].first;
  }
}

TEST(LoadConnectorCatalog, ReadersFindEveryEntryByIdAndBuiltInsTakeNoConnection) {
  const ProviderPack& pack = loaded_pack();
  for (const ProviderCatalogEntry& entry : pack.entries) {
    // Compares addresses: the lookup must return the entry inside the pack, not an equal one
    // elsewhere.
    EXPECT_EQ(catalog::find_catalog_entry(entry.id.view()), &entry) << entry.id.view();
  }
  for (std::string_view id : {"korvela", "custom_http"}) {
    SCOPED_TRACE(std::string(id));
    const ProviderCatalogEntry* entry = catalog::find_catalog_entry(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->connection.empty());
  }
  EXPECT_EQ(catalog::find_catalog_entry("unknown"), nullptr);
  // The emailbison entry carries its declared connection fields.
  EXPECT_FALSE(catalog::find_catalog_entry("emailbison")->connection.empty());
}

}  // namespace
}  // namespace korvela::kit

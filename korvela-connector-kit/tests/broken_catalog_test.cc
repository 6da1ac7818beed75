// Start-up over a catalog whose reoon declaration (the fifth in catalog order)
// fails its checks.
#include <gtest/gtest.h>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"

namespace korvela::kit {
namespace {

TEST(BrokenCatalog, StopsAtTheFailedDeclarationAndInstallsNothing) {
  const auto loaded = load_connector_catalog();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), catalog::IntegrationError::bad_value("connector file"));
  EXPECT_EQ(catalog::installed_provider_pack(), nullptr);
  EXPECT_TRUE(catalog::installed_catalog_entries().empty());

  // The failure is kept: the cell is not read again, and the runtime sees it.
  EXPECT_EQ(catalog::reoon::declaration(), nullptr);
  EXPECT_EQ(catalog::reoon::declaration(), nullptr);
  EXPECT_EQ(declaration_of(&catalog::reoon::declaration).error(),
            catalog::IntegrationError::bad_value("integration declaration"));
  EXPECT_NE(catalog::leadmagic::declaration(), nullptr);

  // Loading again fails the same way.
  EXPECT_EQ(load_connector_catalog().error(), catalog::IntegrationError::bad_value("connector file"));
  EXPECT_EQ(catalog::installed_provider_pack(), nullptr);
}

TEST(BrokenCatalog, APackBuiltAnywayLeavesTheFailedProviderOut) {
  const catalog::ProviderPack pack = catalog::build_provider_pack(nullptr);
  ASSERT_EQ(pack.entries.size(), 25u);
  for (const auto& entry : pack.entries) EXPECT_NE(entry.id.view(), "reoon");
  EXPECT_EQ(pack.entries.back().id.view(), "custom_http");
}

// The registry still lists reoon in its place; its facts give their empty answers.
TEST(BrokenCatalog, TheFailedProviderKeepsItsRegistryPlace) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  ASSERT_EQ(registry.entries.size(), 24u);
  ASSERT_EQ(registry.entries[2].id, "reoon");
  const ProviderIntegration& reoon = *registry.entries[2].provider;
  EXPECT_EQ(reoon.provider_info(), (ProviderInfo{"reoon", model::Resend::never}));
  EXPECT_TRUE(reoon.method_ids().empty());
  EXPECT_EQ(reoon.method_result("email_verification"), nullptr);
  EXPECT_FALSE(reoon.is_tombstoned("email_verification"));
  const auto& instance = dynamic_cast<const ProviderInstance&>(reoon);
  EXPECT_EQ(find_method(instance.definition(), "email_verification").error(),
            catalog::IntegrationError::bad_value("integration declaration"));

  const ProviderIntegration& leadmagic = *registry.entries[0].provider;
  EXPECT_FALSE(leadmagic.method_ids().empty());
}

}  // namespace
}  // namespace korvela::kit

#include <gtest/gtest.h>

#include <string>

#include "declaration-catalog/provider_pack.h"

namespace korvela::catalog {
namespace {

ProviderPack pack_with_timeouts(std::initializer_list<std::optional<std::uint64_t>> timeouts) {
  ProviderPack pack;
  for (const auto& timeout : timeouts) {
    ProviderCatalogEntry entry;
    entry.id = SharedText("p" + std::to_string(pack.entries.size()));
    entry.timeout_ms = timeout;
    pack.entries.push_back(std::move(entry));
  }
  return pack;
}

IntegrationError bad_value(std::string_view text) { return IntegrationError::bad_value(text); }

// One process, one installed pack: the steps below run in order.
TEST(InstallProviderPack, RefusesLongTimeOutsAndEveryOtherPack) {
  ASSERT_EQ(installed_provider_pack(), nullptr);

  // A time-out one millisecond too long, even behind valid entries, installs nothing.
  const ProviderPack too_long = pack_with_timeouts({std::nullopt, 1000, 300001});
  const auto refused = install_provider_pack(too_long);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), bad_value("provider request timeout"));
  EXPECT_EQ(installed_provider_pack(), nullptr);
  EXPECT_TRUE(installed_catalog_entries().empty());

  // The longest allowed time-out installs, and the same pack again is fine.
  const ProviderPack corrected = pack_with_timeouts({std::nullopt, 1000, 300000});
  EXPECT_TRUE(install_provider_pack(corrected));
  EXPECT_EQ(installed_provider_pack(), &corrected);
  EXPECT_TRUE(install_provider_pack(corrected));

  // An equal pack that is another record is refused; the first stays.
  const ProviderPack copy = corrected;
  const auto second = install_provider_pack(copy);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), bad_value("provider pack"));
  EXPECT_EQ(installed_provider_pack(), &corrected);

  // A second pack's long time-out is reported before the pack itself is refused.
  EXPECT_EQ(install_provider_pack(too_long).error(), bad_value("provider request timeout"));

  // Readers see the installed pack's entries, found by id.
  EXPECT_EQ(installed_catalog_entries().data(), corrected.entries.data());
  EXPECT_EQ(find_catalog_entry("p2"), &corrected.entries[2]);
  EXPECT_EQ(find_catalog_entry("p3"), nullptr);
}

}  // namespace
}  // namespace korvela::catalog

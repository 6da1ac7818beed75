/*
 * Builds the provider registry with and without a base URL override and checks what comes out. One
 * test derives the expected id order from the catalog's pack order. The other compares object and
 * text addresses, so that instances sharing an object or an override buffer would show up as a
 * smaller set.
 */
#include "korvela-connector-kit/src/integration/provider_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "declaration-catalog/provider_orders.h"

namespace korvela::kit {
namespace {

const ProviderInstance& instance_of(const ProviderRegistration& registration) {
  const auto* instance = dynamic_cast<const ProviderInstance*>(registration.provider.get());
  EXPECT_NE(instance, nullptr);
  return *instance;
}

TEST(BuildProviderRegistry, ListsThePackOrderWithInstantlyAfterIcypeas) {
  std::vector<std::string_view> expected(catalog::kPackOrder.begin(), catalog::kPackOrder.end());
  // Both ids must occur in kPackOrder, since the erase and the + 1 need a real position. Erasing
  // first keeps the id from appearing twice.
  expected.erase(std::find(expected.begin(), expected.end(), "instantly"));
  expected.insert(std::find(expected.begin(), expected.end(), "icypeas") + 1, "instantly");

  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  std::vector<std::string_view> ids;
  for (const ProviderRegistration& r : registry.entries) ids.push_back(r.id);
  EXPECT_EQ(ids, expected);
}

TEST(BuildProviderRegistry, GivesEveryInstanceItsOwnCopyOfTheOverride) {
  const std::string long_url = "http://127.0.0.1:8080/" + std::string(200, 'p');
  // An empty override is still a present one, so it must reach the instances as "" and not as
  // none.
  const std::optional<std::string_view> overrides[] = {std::nullopt, "", "not a url at all", long_url};
  for (const auto& override_url : overrides) {
    SCOPED_TRACE(override_url ? std::string(*override_url) : "(none)");
    const ProviderRegistry registry = build_provider_registry(override_url);
    ASSERT_EQ(registry.entries.size(), 24u);
    std::set<const void*> instances;
    std::set<const void*> texts;
    for (const ProviderRegistration& r : registry.entries) {
      const ProviderInstance& instance = instance_of(r);
      instances.insert(&instance);
      ASSERT_EQ(instance.base_url_override().has_value(), override_url.has_value());
      if (!override_url) continue;
      EXPECT_EQ(*instance.base_url_override(), *override_url);
      // Distinct data pointers show one text per instance; the check below rules out a view of the
      // caller's text.
      texts.insert(instance.base_url_override()->data());
      EXPECT_NE(static_cast<const void*>(instance.base_url_override()->data()),
                static_cast<const void*>(override_url->data()));
    }
    EXPECT_EQ(instances.size(), 24u);
    EXPECT_EQ(texts.size(), override_url ? 24u : 0u);
  }
}

}  // namespace
}  // namespace korvela::kit

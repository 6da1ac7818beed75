// The operations that are facts of a provider's declaration, and method lookup.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/declaration_of.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "korvela-connector-kit/tests/test_provider.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using testing::TestProvider;

// Two methods, the first with a named result, the second without.
constexpr std::string_view kFixture = R"({
  "format": 2,
  "provider": "fixture",
  "version": 1,
  "tier": "community",
  "base_url": "https://api.example.com",
  "auth": {"header": {"name": "X-Key", "prefix": ""}},
  "resend": "until_received",
  "name": "Fixture",
  "category": "enrichment",
  "logo": "fixture.svg",
  "results": {
    "person": {"capability": "record", "fields": [{"to": "email", "from": "/email"}],
               "rules": [{"at": "/email", "test": "present", "class": "found", "billable": true}],
               "source": "documentation"}
  },
  "methods": [
    {"id": "find", "label": "Find", "description": "Finds one person.", "kind": "row_enrich",
     "verb": "POST", "path": "/find", "result": "person",
     "inputs": [{"key": "email", "type": "email", "description": "Work email", "required": true}],
     "fields": [{"input": "email", "in": "body", "kind": "text"}]},
    {"id": "Find_all", "label": "Find all", "description": "Finds everyone.", "kind": "provider_action",
     "verb": "GET", "path": "/all", "inputs": []}
  ]
})";

catalog::ConnectorDeclaration fixture() { return testing::read_fixture(kFixture); }

TEST(ProviderFacts, DescribeAFixtureDeclaration) {
  TestProvider provider(kFixture);
  EXPECT_EQ(provider->provider_info(), (ProviderInfo{"fixture", model::Resend::until_received}));
  EXPECT_EQ(provider->method_ids(), (std::vector<std::string_view>{"find", "Find_all"}));
  ASSERT_NE(provider->method_result("find"), nullptr);
  EXPECT_EQ(provider->method_result("find")->rules.at(0).at, "/email");
  // A method that names no result is found, yet has none.
  EXPECT_EQ(provider->method_result("Find_all"), nullptr);
  ASSERT_TRUE(find_method(provider.definition(), "Find_all"));
  EXPECT_FALSE(provider->is_tombstoned("find"));
  EXPECT_FALSE(provider->input_schema("find").has_value());
  EXPECT_TRUE(provider->stored_omissions().empty());
  EXPECT_TRUE(provider->normalized_keys().empty());
}

TEST(ProviderFacts, LookUpIdsByteForByte) {
  TestProvider provider(kFixture);
  struct Case {
    std::string_view id;
    bool found;
  };
  const Case cases[] = {
      {"find", true},   {"Find_all", true}, {"Find", false}, {"find_all", false}, {"find ", false},
      {" find", false}, {"", false},        {"*", false},    {std::string_view("find\0", 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id));
    auto found = find_method(provider.definition(), c.id);
    ASSERT_EQ(found.ok(), c.found);
    if (c.found) {
      EXPECT_EQ(found->method.id, c.id);
      EXPECT_EQ(found->declared.id, c.id);
    } else {
      EXPECT_EQ(found.error(), IntegrationError::bad_value("integration method"));
      EXPECT_EQ(provider->method_result(c.id), nullptr);
    }
    EXPECT_FALSE(provider->is_tombstoned(c.id));
  }
}

TEST(ProviderFacts, NeedBothTheCatalogAndTheDeclaredMethod) {
  catalog::ConnectorDeclaration d = fixture();
  // A declared method without a catalog twin, and a second catalog method "find"
  // whose declaration comes first: only the first of each is ever used.
  d.methods.push_back(d.methods[0]);
  d.methods.back().id = "orphan";
  d.catalog.methods.push_back(d.catalog.methods[1]);
  d.catalog.methods.back().id = "find";
  d.methods.push_back(d.methods[0]);
  d.methods.back().unmet = "second";
  TestProvider provider(std::move(d));

  EXPECT_EQ(find_method(provider.definition(), "orphan").error(), IntegrationError::bad_value("integration method"));
  auto found = find_method(provider.definition(), "find");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->method.path, "/find");
  EXPECT_EQ(found->declared.unmet, "inputs");
  // The orphan is left out; the repeated declared "find" is listed twice.
  EXPECT_EQ(provider->method_ids(), (std::vector<std::string_view>{"find", "Find_all", "find"}));
}

TEST(ProviderFacts, TombstonesMatchTheIdOrEveryMethod) {
  catalog::ConnectorDeclaration named = fixture();
  named.tombstones.push_back({"old_find", "replaced", 1, "find"});
  TestProvider one(std::move(named));
  EXPECT_TRUE(one->is_tombstoned("old_find"));
  EXPECT_FALSE(one->is_tombstoned("old_Find"));
  EXPECT_FALSE(one->is_tombstoned("find"));

  catalog::ConnectorDeclaration every = fixture();
  every.tombstones.push_back({"*", "retired", 1, std::nullopt});
  TestProvider all(std::move(every));
  for (std::string_view id : {"find", "Find_all", "never_declared", ""}) {
    SCOPED_TRACE(std::string(id));
    EXPECT_TRUE(all->is_tombstoned(id));
  }
  // Lookup and listing ignore tombstones.
  EXPECT_TRUE(find_method(all.definition(), "find"));
  EXPECT_EQ(all->method_ids().size(), 2u);
}

TEST(ProviderFacts, GiveTheirEmptyAnswersWithoutADeclaration) {
  TestProvider provider(std::nullopt);
  EXPECT_EQ(provider->provider_info(), (ProviderInfo{"fixture", model::Resend::never}));
  EXPECT_TRUE(provider->method_ids().empty());
  EXPECT_EQ(provider->method_result("find"), nullptr);
  EXPECT_FALSE(provider->is_tombstoned("find"));
  EXPECT_FALSE(provider->is_tombstoned("*"));
  EXPECT_EQ(find_method(provider.definition(), "find").error(),
            IntegrationError::bad_value("integration declaration"));
  EXPECT_EQ(declaration_of(provider.definition()).error(), IntegrationError::bad_value("integration declaration"));
}

TEST(ProviderFacts, SlotsAndFixedListsComeFromTheHooks) {
  static constexpr std::array<std::string_view, 1> kKeys = {"k"};
  ProviderHooks hooks;
  hooks.input_schema = [](std::string_view method) -> std::optional<platform::json::Value> {
    if (method != "find") return std::nullopt;
    return platform::json::Value("schema");
  };
  hooks.normalized_keys = kKeys;
  TestProvider provider(kFixture, std::move(hooks));
  EXPECT_EQ(provider->input_schema("find"), platform::json::Value("schema"));
  EXPECT_FALSE(provider->input_schema("Find_all").has_value());
  EXPECT_EQ(provider->normalized_keys().size(), 1u);
  EXPECT_TRUE(provider->stored_omissions().empty());
}

const ProviderIntegration& provider_of(const ProviderRegistry& registry, std::string_view id) {
  for (const ProviderRegistration& r : registry.entries) {
    if (r.id == id) return *r.provider;
  }
  ADD_FAILURE() << "no provider " << id;
  return *registry.entries.front().provider;
}

// The caller's road: the registry builder of the installed pack.
TEST(ProviderFacts, HoldForEveryBuiltInProvider) {
  ASSERT_TRUE(load_connector_catalog());
  const catalog::ProviderPack* pack = catalog::installed_provider_pack();
  ASSERT_NE(pack, nullptr);
  const ProviderRegistry registry = pack->build_registry(std::nullopt);
  ASSERT_EQ(registry.entries.size(), 24u);

  const std::set<std::string_view> never_resent = {"emailbison", "instantly", "smartlead", "adyntel", "apify"};
  for (const ProviderRegistration& r : registry.entries) {
    SCOPED_TRACE(std::string(r.id));
    const ProviderInfo info = r.provider->provider_info();
    EXPECT_EQ(info.id, r.id);
    EXPECT_EQ(info.resend, never_resent.contains(r.id) ? model::Resend::never : model::Resend::until_received);

    const catalog::ConnectorDeclaration* declaration = catalog::declaration_accessor(r.id)();
    ASSERT_NE(declaration, nullptr);
    std::vector<std::string_view> file_order;
    for (const auto& m : declaration->catalog.methods) file_order.push_back(m.id);
    EXPECT_EQ(r.provider->method_ids(), file_order);
    EXPECT_FALSE(file_order.empty());
    for (std::string_view id : file_order) {
      EXPECT_FALSE(r.provider->is_tombstoned(id)) << id;
      EXPECT_FALSE(r.provider->input_schema(id).has_value()) << id;
    }
    if (r.id != "openai") {
      EXPECT_TRUE(r.provider->stored_omissions().empty());
      EXPECT_TRUE(r.provider->normalized_keys().empty());
    }
  }

  EXPECT_EQ(provider_of(registry, "serper").method_ids(),
            (std::vector<std::string_view>{"search", "maps", "reviews", "search_row", "maps_row", "reviews_row"}));
  const ProviderIntegration& openai = provider_of(registry, "openai");
  EXPECT_EQ(std::vector<std::string_view>(openai.stored_omissions().begin(), openai.stored_omissions().end()),
            (std::vector<std::string_view>{"/output/*/encrypted_content", "/output/*/action/sources"}));
  EXPECT_EQ(std::vector<std::string_view>(openai.normalized_keys().begin(), openai.normalized_keys().end()),
            (std::vector<std::string_view>{"text", "text_config"}));
}

}  // namespace
}  // namespace korvela::kit

/*
 * Checks the embedded declarations through their accessors: the table's order, the content each
 * accessor hands out, the lookup by id and the parsing of a single text. The table is compared
 * with the catalog order first, and the next test then walks the same table and asks each row for
 * its declaration. Pointer equality between two calls shows that a declaration is kept and not
 * read anew.
 */
#include "declaration-catalog/builtin_declarations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "declaration-catalog/embedded/declaration_texts.h"
#include "declaration-catalog/provider_orders.h"

namespace korvela::catalog {
namespace {

TEST(BuiltInDeclarations, TheAccessorTableFollowsTheCatalogOrder) {
  const auto accessors = declaration_accessors();
  ASSERT_EQ(accessors.size(), kCatalogOrder.size());
  for (std::size_t i = 0; i < accessors.size(); ++i) {
    EXPECT_EQ(accessors[i].provider, kCatalogOrder[i]) << "position " << i;
  }
  // The pack order holds the same 24 providers, each once.
  std::vector<std::string_view> catalog(kCatalogOrder.begin(), kCatalogOrder.end());
  std::vector<std::string_view> pack(kPackOrder.begin(), kPackOrder.end());
  std::sort(catalog.begin(), catalog.end());
  std::sort(pack.begin(), pack.end());
  // Sorting puts duplicates side by side, where adjacent_find sees them. Once the catalog list has
  // none, equality with the pack list rules them out there too.
  EXPECT_EQ(std::adjacent_find(catalog.begin(), catalog.end()), catalog.end());
  EXPECT_EQ(catalog, pack);
}

TEST(BuiltInDeclarations, EveryEmbeddedDeclarationReadsAsItsOwnProvider) {
  for (const DeclarationAccessorRow& row : declaration_accessors()) {
    SCOPED_TRACE(std::string(row.provider));
    const ConnectorDeclaration* declaration = row.declaration();
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->catalog.id.view(), row.provider);
    EXPECT_FALSE(declaration->catalog.methods.empty());
    // Read once and kept: a later call hands out the same declaration.
    EXPECT_EQ(row.declaration(), declaration);
    EXPECT_EQ(declaration_accessor(row.provider), row.declaration);
  }
}

TEST(BuiltInDeclarations, OnlyTheTwentyFourProvidersHaveAnAccessor) {
  // The last two ids show that the lookup is exact: neither another letter case nor a trailing
  // space finds the provider.
  for (std::string_view id : {"korvela", "custom_http", "", "Reoon", "reoon "}) {
    SCOPED_TRACE(std::string(id));
    EXPECT_EQ(declaration_accessor(id), nullptr);
  }
}

TEST(ParseEmbeddedDeclaration, KeepsTheDeclarationOrNothing) {
  const auto read = parse_embedded_declaration(embedded::reoon_declaration());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->catalog.id.view(), "reoon");
  for (std::string_view text : {"", "{", R"({"format": 2})", "[]"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(parse_embedded_declaration(text));
  }
}

}  // namespace
}  // namespace korvela::catalog

/*
 * Passes declaration_of one accessor that returns a built-in declaration and one that returns
 * null. The first must give a reference to the declaration itself, the second an error.
 */
#include "korvela-connector-kit/src/integration/declaration_of.h"

#include <gtest/gtest.h>

namespace korvela::kit {
namespace {

const catalog::ConnectorDeclaration* failed_declaration() { return nullptr; }

TEST(DeclarationOf, ReachesTheDeclarationOfTheAccessor) {
  const auto found = declaration_of(&catalog::datagma::declaration);
  ASSERT_TRUE(found);
  // Equal addresses show that nothing was copied.
  EXPECT_EQ(&found->get(), catalog::datagma::declaration());
  EXPECT_EQ(found->get().catalog.id.view(), "datagma");
}

TEST(DeclarationOf, ReportsADeclarationThatFailedToRead) {
  const auto found = declaration_of(&failed_declaration);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), catalog::IntegrationError::bad_value("integration declaration"));
}

}  // namespace
}  // namespace korvela::kit

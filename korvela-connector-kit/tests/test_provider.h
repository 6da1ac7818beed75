#pragma once

// A provider for the runtime's tests: a fixture declaration, read and checked like
// a built-in one (or edited as records where a case needs a shape the checks
// refuse), behind the generic implementation with the hooks a test gives it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "declaration-catalog/read_connector_file.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit::testing {

// The declaration of a fixture text; a test that gives a faulty text fails.
inline catalog::ConnectorDeclaration read_fixture(std::string_view text) {
  auto read = catalog::read_connector_file(text);
  if (!read) {
    ADD_FAILURE() << read.error().at << " : " << read.error().message;
    return {};
  }
  return std::move(read).value();
}

class TestProvider {
 public:
  // A provider of the declaration, or of none (a declaration that failed to read).
  explicit TestProvider(std::optional<catalog::ConnectorDeclaration> declaration, ProviderHooks hooks = {},
                        std::optional<std::string> base_url_override = std::nullopt)
      : declaration_(std::make_unique<std::optional<catalog::ConnectorDeclaration>>(std::move(declaration))) {
    const std::optional<catalog::ConnectorDeclaration>* held = declaration_.get();
    definition_.id = "fixture";
    definition_.declaration = [held]() -> const catalog::ConnectorDeclaration* {
      return held->has_value() ? &**held : nullptr;
    };
    definition_.hooks = std::move(hooks);
    instance_.emplace(definition_, std::move(base_url_override));
  }
  explicit TestProvider(std::string_view declaration_text, ProviderHooks hooks = {},
                        std::optional<std::string> base_url_override = std::nullopt)
      : TestProvider(read_fixture(declaration_text), std::move(hooks), std::move(base_url_override)) {}

  TestProvider(const TestProvider&) = delete;
  TestProvider& operator=(const TestProvider&) = delete;

  const ProviderInstance& operator*() const { return *instance_; }
  const ProviderInstance* operator->() const { return &*instance_; }
  const ProviderDefinition& definition() const { return definition_; }

 private:
  std::unique_ptr<std::optional<catalog::ConnectorDeclaration>> declaration_;
  ProviderDefinition definition_;
  std::optional<ProviderInstance> instance_;
};

}  // namespace korvela::kit::testing

#pragma once

// The one implementation of the provider interface: every operation is a generic
// body driven by the provider's definition (its declaration, read lazily, and its
// hooks). The bodies live in the files of their subjects.

#include <optional>
#include <string>

#include "korvela-connector-kit/src/integration/provider_definition.h"
#include "korvela-connector-kit/src/integration/provider_integration.h"

namespace korvela::kit {

class ProviderInstance final : public ProviderIntegration {
 public:
  // The definition must outlive the instance (the built-in ones live for the
  // process).
  ProviderInstance(const ProviderDefinition& definition, std::optional<std::string> base_url_override)
      : definition_(&definition), base_url_override_(std::move(base_url_override)) {}

  const ProviderDefinition& definition() const { return *definition_; }

  // Replaces the declared base URL where build_request and test_connection start
  // their URLs, so a connection test sends the credential there. It is the
  // caller's own configuration, copied and never checked: it must never come from
  // user input.
  const std::optional<std::string>& base_url_override() const { return base_url_override_; }

  ProviderInfo provider_info() const override;
  std::vector<std::string_view> method_ids() const override;
  std::optional<platform::json::Value> input_schema(std::string_view method) const override;
  platform::Status<catalog::IntegrationError> check_call(std::string_view method,
                                                         const platform::json::Value& input) const override;
  platform::Status<catalog::IntegrationError> check_input(std::string_view method,
                                                          const platform::json::Value& input) const override;
  platform::Result<platform::json::Value, catalog::IntegrationError> input_with_connection(
      std::string_view method, const platform::json::Value& input,
      std::optional<std::string_view> instance_url) const override;
  platform::Result<PreparedInput, catalog::IntegrationError> input_with_credential(
      std::string_view method, const platform::json::Value& input, std::string_view credential) const override;
  platform::Result<platform::secret::SecretString, catalog::IntegrationError> read_connection(
      std::string_view connection) const override;
  platform::Status<catalog::IntegrationError> test_connection(std::string_view credential,
                                                              HttpTransport& transport) const override;
  platform::Result<ProviderRequest, catalog::IntegrationError> build_request(
      std::string_view method, const platform::json::Value& input) const override;
  platform::Result<platform::json::Value, catalog::IntegrationError> map_answer(
      std::string_view method, std::uint16_t status, const platform::json::Value& answer) const override;
  platform::Result<platform::json::Value, catalog::IntegrationError> map_answer_with_input(
      std::string_view method, std::uint16_t status, const platform::json::Value& answer,
      const platform::json::Value& input) const override;
  std::span<const std::string_view> stored_omissions() const override;
  const catalog::IntegrationResult* method_result(std::string_view method) const override;
  std::span<const std::string_view> normalized_keys() const override;
  bool is_miss(std::string_view method, const platform::json::Value& answer) const override;
  platform::Result<NextPage, catalog::IntegrationError> next_page(PagingKind kind, const PageState& state,
                                                                  const platform::json::Value& answer) const override;
  model::ErrorClass error_class(std::optional<std::uint16_t> status,
                                const platform::json::Value* answer) const override;
  bool is_tombstoned(std::string_view method) const override;
  std::optional<std::string_view> error_code(std::uint16_t status, const platform::json::Value& answer) const override;
  std::optional<std::string> error_message(std::uint16_t status, const platform::json::Value& answer) const override;

 private:
  const ProviderDefinition* definition_;
  std::optional<std::string> base_url_override_;
};

}  // namespace korvela::kit

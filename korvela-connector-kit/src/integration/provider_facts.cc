// The operations that are facts of the declaration, and the fixed lists.

#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"

namespace korvela::kit {

// The id comes from the definition and is reported even when the declaration cannot be read; the
// resend rule then falls back to never, the choice that cannot repeat a call.
ProviderInfo ProviderInstance::provider_info() const {
  const catalog::ConnectorDeclaration* declaration = definition_->declaration();
  return {definition_->id, declaration ? declaration->resend : model::Resend::never};
}

// Passes each declared id through find_method again, so a method that the lookup refuses is left
// out while the others keep the declaration's order. An unreadable declaration gives an empty
// list.
std::vector<std::string_view> ProviderInstance::method_ids() const {
  std::vector<std::string_view> ids;
  const catalog::ConnectorDeclaration* declaration = definition_->declaration();
  if (declaration == nullptr) return ids;
  ids.reserve(declaration->methods.size());
  for (const catalog::MethodDeclaration& declared : declaration->methods) {
    auto found = find_method(*declaration, declared.id);
    if (found) ids.push_back(found->method.id);
  }
  return ids;
}

std::optional<platform::json::Value> ProviderInstance::input_schema(std::string_view method) const {
  // Calling an empty std::function throws, so the slot is tested first; no schema means either an
  // empty slot or a method the hook does not publish.
  if (!definition_->hooks.input_schema) return std::nullopt;
  return definition_->hooks.input_schema(method);
}

std::span<const std::string_view> ProviderInstance::stored_omissions() const {
  return definition_->hooks.stored_omissions;
}

// Null stands for two cases, a failed lookup, whose error is dropped, and a method that declares
// no result.
const catalog::IntegrationResult* ProviderInstance::method_result(std::string_view method) const {
  auto found = find_method(*definition_, method);
  if (!found) return nullptr;
  return found->method.result.get();
}

std::span<const std::string_view> ProviderInstance::normalized_keys() const {
  return definition_->hooks.normalized_keys;
}

// False is also the answer when the declaration cannot be read, so it does not prove that the
// method exists.
bool ProviderInstance::is_tombstoned(std::string_view method) const {
  const catalog::ConnectorDeclaration* declaration = definition_->declaration();
  return declaration != nullptr && is_removed_method(*declaration, method);
}

}  // namespace korvela::kit

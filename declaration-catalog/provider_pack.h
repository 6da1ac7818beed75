#pragma once

// The provider pack: the process-wide catalog that start-up builds from the 24
// built-in declarations and the program's fixed tables, and installs once. Also
// the entry list that the integration runtime reads from the installed pack.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/integration_error.h"
#include "declaration-catalog/pack/input_key_aliases.h"
#include "declaration-catalog/pack/method_summaries.h"
#include "declaration-catalog/pack/outreach_copy_syntax.h"
#include "declaration-catalog/pack/step_bindings.h"
#include "declaration-catalog/pack/table_methods.h"
#include "declaration-catalog/pack/waterfalls.h"
#include "platform/base/result.h"

namespace korvela::kit {
struct ProviderRegistry;
}  // namespace korvela::kit

namespace korvela::catalog {

// Builds the provider registry of the integration runtime. The connector kit owns
// it; the pack only carries it, and nothing in the program calls it.
using RegistryBuilder = kit::ProviderRegistry (*)(std::optional<std::string_view> base_url_override);

struct ProviderPack {
  // One entry per loaded declaration in pack order, then korvela, then custom_http.
  std::vector<ProviderCatalogEntry> entries;
  std::span<const MethodSummary> methods;
  std::span<const OutreachCopySyntax> copy_syntax;
  // JSON text, carried as it is and never parsed here.
  std::string_view input_pins;
  RegistryBuilder build_registry = nullptr;
  // The objects of the loaded declarations, in catalog order.
  std::vector<IntegrationObject> objects;
  std::span<const TableMethod> table_methods;
  std::span<const InputKeyAlias> key_aliases;
  std::span<const Waterfall> waterfalls;
  std::span<const StepBinding> step_bindings;
};

namespace pack_message {
inline constexpr std::string_view kConnectorFile = "connector file";
inline constexpr std::string_view kProviderRequestTimeout = "provider request timeout";
inline constexpr std::string_view kProviderPack = "provider pack";
}  // namespace pack_message

// The longest provider request time-out an entry may set.
inline constexpr std::uint64_t kMaxProviderTimeoutMs = 300000;

// Reads every built-in declaration in catalog order, stopping at the first that
// fails ("connector file"), then builds the pack once and installs it.
platform::Status<IntegrationError> load_connector_catalog(RegistryBuilder build_registry);

// The pack of the loaded declarations (any declaration not yet read is read now;
// one that fails is left out) and the built-in tables.
ProviderPack build_provider_pack(RegistryBuilder build_registry);

// The pack cell: built by the first call, the same pack for every later one.
const ProviderPack& init_provider_pack(RegistryBuilder build_registry);

// Installs a pack for the process. Refuses an entry whose time-out is above
// kMaxProviderTimeoutMs, and any pack other than the one already installed.
platform::Status<IntegrationError> install_provider_pack(const ProviderPack& pack);

// The installed pack, or null before the first successful install.
const ProviderPack* installed_provider_pack();

// Catalog entries that a host puts in place of, or beside, the pack's own. This
// program sets none, so the readers below see the pack's entries unchanged.
const std::vector<ProviderCatalogEntry>* catalog_entry_overrides();

// The first n-1 base entries, each replaced by the first override of its id; then
// the overrides whose id no base entry has; then the last base entry (or its
// override). A new entry thus comes before the last base entry, which stays last.
std::vector<ProviderCatalogEntry> merge_catalog_entries(std::span<const ProviderCatalogEntry> base,
                                                        std::span<const ProviderCatalogEntry> overrides);

// The entries readers use: none while no pack is installed; the pack's entries,
// merged with the overrides when a host has set them.
std::span<const ProviderCatalogEntry> installed_catalog_entries();

// The entry of a provider id among installed_catalog_entries(), or null.
const ProviderCatalogEntry* find_catalog_entry(std::string_view provider);

}  // namespace korvela::catalog

/*
 * Builds the process-wide provider pack, installs it once, and answers entry lookups from it.
 * Start-up calls load_connector_catalog, which reads the declarations, fills the pack cell and
 * publishes the pack's address through an atomic pointer. Readers load that pointer and get no
 * entries until it is set. If overrides exist, the first reader merges them with the pack's
 * entries into a second cell, which later readers share.
 */
#include "declaration-catalog/provider_pack.h"

#include <atomic>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/embedded/input_pins.h"
#include "declaration-catalog/pack/builtin_entries.h"
#include "declaration-catalog/provider_orders.h"
#include "declaration-catalog/set_once.h"

namespace korvela::catalog {

namespace {

// constinit guarantees that these cells and the pointer are initialised at compile time, so code
// run during static initialisation cannot meet them unconstructed.
constinit SetOnce<ProviderPack> pack_cell;
constinit std::atomic<const ProviderPack*> installed_pack{nullptr};
constinit SetOnce<std::vector<ProviderCatalogEntry>> overrides_cell;
constinit SetOnce<std::vector<ProviderCatalogEntry>> merged_entries_cell;

bool same_id(const ProviderCatalogEntry& a, const ProviderCatalogEntry& b) { return a.id.view() == b.id.view(); }

// The first override of the entry's id, or the entry itself.
const ProviderCatalogEntry& override_of(const ProviderCatalogEntry& entry,
                                        std::span<const ProviderCatalogEntry> overrides) {
  for (const ProviderCatalogEntry& o : overrides) {
    if (same_id(o, entry)) return o;
  }
  return entry;
}

}  // namespace

platform::Status<IntegrationError> load_connector_catalog(RegistryBuilder build_registry) {
  // Here a null declaration ends the load before the pack is built, whereas build_provider_pack
  // only skips it.
  for (const DeclarationAccessorRow& row : declaration_accessors()) {
    if (row.declaration() == nullptr) {
      return platform::fail(IntegrationError::bad_value(pack_message::kConnectorFile));
    }
  }
  return install_provider_pack(init_provider_pack(build_registry));
}

ProviderPack build_provider_pack(RegistryBuilder build_registry) {
  ProviderPack pack;
  // The two extra places are for the built-in entries appended after the loop, which gives room
  // for 26.
  pack.entries.reserve(kPackOrder.size() + 2);
  for (std::string_view provider : kPackOrder) {
    if (const ConnectorDeclaration* declaration = declaration_accessor(provider)()) {
      pack.entries.push_back(declaration->catalog);
    }
  }
  pack.entries.push_back(korvela_catalog_entry());
  pack.entries.push_back(custom_http_catalog_entry());
  pack.entries.shrink_to_fit();

  // A second pass is needed because objects follow the accessor table's order, while the entries
  // above follow kPackOrder.
  for (const DeclarationAccessorRow& row : declaration_accessors()) {
    if (const ConnectorDeclaration* declaration = row.declaration()) {
      pack.objects.insert(pack.objects.end(), declaration->objects.begin(), declaration->objects.end());
    }
  }

  pack.methods = method_summaries();
  pack.copy_syntax = outreach_copy_syntax();
  pack.input_pins = embedded::input_pins();
  pack.build_registry = build_registry;
  pack.table_methods = table_methods();
  pack.key_aliases = input_key_aliases();
  pack.waterfalls = waterfalls();
  pack.step_bindings = step_bindings();
  return pack;
}

// Only the call that builds the pack uses its build_registry; a later call with another builder
// gets the first pack.
const ProviderPack& init_provider_pack(RegistryBuilder build_registry) {
  return pack_cell.get_or_init([&] { return build_provider_pack(build_registry); });
}

platform::Status<IntegrationError> install_provider_pack(const ProviderPack& pack) {
  for (const ProviderCatalogEntry& entry : pack.entries) {
    // The limit itself passes: 300000 is accepted and 300001 refused. An entry with no time-out is
    // not checked.
    if (entry.timeout_ms && *entry.timeout_ms > kMaxProviderTimeoutMs) {
      return platform::fail(IntegrationError::bad_value(pack_message::kProviderRequestTimeout));
    }
  }
  const ProviderPack* expected = nullptr;
  installed_pack.compare_exchange_strong(expected, &pack, std::memory_order_acq_rel);
  // Compares addresses, not contents. Installing the same pack again fails the exchange but still
  // succeeds here, while an equal copy is refused. Since only the address is kept, the pack must
  // live as long as the process.
  if (installed_pack.load(std::memory_order_acquire) != &pack) {
    return platform::fail(IntegrationError::bad_value(pack_message::kProviderPack));
  }
  return platform::Done{};
}

const ProviderPack* installed_provider_pack() { return installed_pack.load(std::memory_order_acquire); }

const std::vector<ProviderCatalogEntry>* catalog_entry_overrides() { return overrides_cell.get(); }

std::vector<ProviderCatalogEntry> merge_catalog_entries(std::span<const ProviderCatalogEntry> base,
                                                        std::span<const ProviderCatalogEntry> overrides) {
  std::vector<ProviderCatalogEntry> merged;
  // Must come first, because base.size() - 1 would wrap around and base.back() would be undefined
  // on an empty span.
  if (base.empty()) {
    merged.assign(overrides.begin(), overrides.end());
    return merged;
  }
  // For example, base a, b, c with overrides x, b gives a, the new b, x, c.
  const std::span<const ProviderCatalogEntry> leading = base.first(base.size() - 1);
  for (const ProviderCatalogEntry& entry : leading) merged.push_back(override_of(entry, overrides));
  for (const ProviderCatalogEntry& o : overrides) {
    bool known = false;
    for (const ProviderCatalogEntry& entry : base) known = known || same_id(entry, o);
    if (!known) merged.push_back(o);
  }
  merged.push_back(override_of(base.back(), overrides));
  return merged;
}

std::span<const ProviderCatalogEntry> installed_catalog_entries() {
  const ProviderPack* pack = installed_provider_pack();
  if (pack == nullptr) return {};
  const std::vector<ProviderCatalogEntry>* overrides = catalog_entry_overrides();
  if (overrides == nullptr || overrides->empty() || pack->entries.empty()) return pack->entries;
  // Merged once and kept in the cell, so the returned span and the pointers from
  // find_catalog_entry stay valid after this call.
  return merged_entries_cell.get_or_init([&] { return merge_catalog_entries(pack->entries, *overrides); });
}

const ProviderCatalogEntry* find_catalog_entry(std::string_view provider) {
  for (const ProviderCatalogEntry& entry : installed_catalog_entries()) {
    if (entry.id.view() == provider) return &entry;
  }
  return nullptr;
}

}  // namespace korvela::catalog

/*
 * Builds the list of built-in providers once and hands out a read-only view of it. The first call
 * of builtin_providers walks the fixed row table in order and gives each definition its id, its
 * declaration accessor, the kit's own data and then the slots of the linked hook library. Only
 * accessors are copied here, so building the list reads no declaration, and one that cannot be
 * read shows up later, as a null from its accessor.
 */
#include "korvela-connector-kit/src/integration/provider_definition.h"

#include <array>
#include <vector>

#include "declaration-catalog/set_once.h"
#include "korvela-connector-kit/src/integration/error_classes.h"

namespace korvela::kit {

namespace {

struct BuiltinRow {
  std::string_view id;
  catalog::DeclarationAccessor declaration;
};

// The registry's own order: the pack's, except that instantly follows icypeas.
constexpr std::array<BuiltinRow, 24> kRegistryOrder = {{
    {"leadmagic", &catalog::leadmagic::declaration},
    {"bounceban", &catalog::bounceban::declaration},
    {"reoon", &catalog::reoon::declaration},
    {"millionverifier", &catalog::millionverifier::declaration},
    {"findymail", &catalog::findymail::declaration},
    {"prospeo", &catalog::prospeo::declaration},
    {"icypeas", &catalog::icypeas::declaration},
    {"instantly", &catalog::instantly::declaration},
    {"serper", &catalog::serper::declaration},
    {"blitz", &catalog::blitz::declaration},
    {"emailbison", &catalog::emailbison::declaration},
    {"anthropic", &catalog::anthropic::declaration},
    {"openai", &catalog::openai::declaration},
    {"parallel", &catalog::parallel::declaration},
    {"spider", &catalog::spider::declaration},
    {"smartlead", &catalog::smartlead::declaration},
    {"exa", &catalog::exa::declaration},
    {"leadocean", &catalog::leadocean::declaration},
    {"theirstack", &catalog::theirstack::declaration},
    {"apify", &catalog::apify::declaration},
    {"datagma", &catalog::datagma::declaration},
    {"zenrows", &catalog::zenrows::declaration},
    {"aiark", &catalog::aiark::declaration},
    {"adyntel", &catalog::adyntel::declaration},
}};

// The hook record keeps only a span over these arrays, so they must stay constants of static
// storage. With "*" for each array element, the first pattern covers
// "/output/0/encrypted_content", "/output/1/encrypted_content" and so on.
constexpr std::array<std::string_view, 2> kOpenaiStoredOmissions = {"/output/*/encrypted_content",
                                                                    "/output/*/action/sources"};
constexpr std::array<std::string_view, 2> kOpenaiNormalizedKeys = {"text", "text_config"};
constexpr std::array<FixedHeader, 1> kAnthropicHeaders = {{{"anthropic-version", "2023-06-01"}}};

// The data of the runtime's own that departs from the generic behaviour.
void set_kit_data(std::string_view id, ProviderHooks& hooks) {
  // Ids are compared byte for byte with the row table; an id that matches no test here keeps an
  // empty record and so the generic behaviour.
  if (id == "openai") {
    hooks.stored_omissions = kOpenaiStoredOmissions;
    hooks.normalized_keys = kOpenaiNormalizedKeys;
  }
  if (id == "anthropic") hooks.fixed_headers = kAnthropicHeaders;
  if (id == "spider") hooks.guarded_url_input = "url";
  if (id == "instantly") hooks.error_class = &instantly_error_class;
  if (id == "apify") {
    hooks.error_class = &apify_error_class;
    hooks.error_message = &apify_error_message;
  }
}

std::vector<ProviderDefinition> make_builtin_providers() {
  std::vector<ProviderDefinition> providers;
  providers.reserve(kRegistryOrder.size());
  for (const BuiltinRow& row : kRegistryOrder) {
    // The reference holds only until the next emplace_back, so the definition is completed within
    // this pass.
    ProviderDefinition& definition = providers.emplace_back();
    definition.id = row.id;
    definition.declaration = row.declaration;
    set_kit_data(row.id, definition.hooks);
    // Runs after set_kit_data, so a library that assigns a slot the kit has already set, such as
    // error_class, replaces the kit's function.
    fill_provider_hooks(row.id, definition.hooks);
  }
  return providers;
}

catalog::SetOnce<std::vector<ProviderDefinition>> builtin_cell;

}  // namespace

// The span points into the vector held by the cell, so callers can keep it without owning
// anything.
std::span<const ProviderDefinition> builtin_providers() {
  return builtin_cell.get_or_init(&make_builtin_providers);
}

}  // namespace korvela::kit

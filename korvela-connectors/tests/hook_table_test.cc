// The hook table: which providers' modules fill hook slots, and that each fills
// only slots of its own kinds and leaves what the kit set alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_definition.h"
#include "korvela-connectors/src/hook_table.h"

namespace korvela::connectors {
namespace {

using kit::ProviderHooks;

// A hook member's name and a probe telling whether that member is set. The probe is a plain
// function pointer, so the lambda behind it can capture nothing.
struct Slot {
  std::string_view name;
  bool (*filled)(const ProviderHooks& hooks);
};

// The name is the member's own spelling, so it matches the strings in kHookKinds only when both
// are written alike.
#define KORVELA_SLOT(member) Slot{#member, [](const ProviderHooks& h) { return static_cast<bool>(h.member); }}
// A kind of hook absent from this array goes unchecked in EachProviderFillsOnlyItsOwnKindsOfSlot.
// The size is written out, so it changes together with the entries: a missing entry would leave a
// null `filled`, which that test calls.
const std::array<Slot, 16> kSlots = {
    KORVELA_SLOT(input_schema),    KORVELA_SLOT(input_check),     KORVELA_SLOT(request_body),
    KORVELA_SLOT(query_text),      KORVELA_SLOT(instance_url),    KORVELA_SLOT(read_api_token),
    KORVELA_SLOT(read_connection), KORVELA_SLOT(connection_test), KORVELA_SLOT(answer_check),
    KORVELA_SLOT(answer),          KORVELA_SLOT(extract_answer),  KORVELA_SLOT(answer_is_empty),
    KORVELA_SLOT(pages),           KORVELA_SLOT(error_class),     KORVELA_SLOT(error_code),
    KORVELA_SLOT(error_message),
};
#undef KORVELA_SLOT

// The kinds of hook each provider module may fill; a provider not named here has
// none. instantly's and apify's error rules are the kit's own, which it puts into
// their slots itself.
struct HookKinds {
  std::string_view provider;
  std::set<std::string_view> slots;
};
// Each set is an upper limit: a filled slot outside it fails, while a listed slot left empty is
// accepted. The order of entries here has no effect, since the expected order comes from
// builtin_providers().
const HookKinds kHookKinds[] = {
    {"leadmagic", {"error_code", "error_message"}},
    {"prospeo", {"request_body", "answer_check", "error_class"}},
    {"icypeas", {"request_body", "answer_check", "error_class"}},
    {"instantly", {"input_check", "request_body", "answer", "answer_is_empty"}},
    {"serper", {"request_body", "answer", "pages"}},
    {"blitz", {"input_schema", "request_body", "answer"}},
    {"emailbison",
     {"instance_url", "read_api_token", "read_connection", "connection_test", "input_check", "request_body",
      "query_text", "answer", "answer_is_empty", "error_code"}},
    {"anthropic", {"input_check", "request_body", "answer", "extract_answer"}},
    {"openai", {"input_check", "request_body", "answer", "extract_answer"}},
    {"parallel", {"request_body", "answer"}},
    {"spider", {"input_check", "request_body", "answer_check", "answer"}},
    {"smartlead", {"input_check", "request_body", "query_text", "answer", "answer_is_empty"}},
    {"exa", {"request_body", "answer"}},
    {"apify", {"input_check", "request_body"}},
    {"zenrows", {"input_check", "answer"}},
    {"aiark", {"request_body", "pages", "error_code"}},
};

// Null means that the provider may fill no slot at all, so callers test the pointer before they
// look into `slots`.
const HookKinds* kinds_of(std::string_view provider) {
  for (const HookKinds& kinds : kHookKinds) {
    if (kinds.provider == provider) return &kinds;
  }
  return nullptr;
}

TEST(HookTable, HasOneRowPerHookedProviderInRegistryOrder) {
  std::vector<std::string_view> hooked;
  for (const kit::ProviderDefinition& provider : kit::builtin_providers()) {
    if (kinds_of(provider.id) != nullptr) hooked.push_back(provider.id);
  }
  // Catches an entry whose name matches no built-in provider: with 16 entries and one misspelled,
  // `hooked` holds 15. The test stops here, as the list compared below would be incomplete.
  ASSERT_EQ(hooked.size(), std::size(kHookKinds));
  std::vector<std::string_view> rows;
  for (const HookFiller& filler : hook_fillers()) {
    rows.push_back(filler.provider);
    EXPECT_NE(filler.fill, nullptr) << filler.provider;
  }
  // Comparing whole vectors checks membership, order and duplicates at once.
  EXPECT_EQ(rows, hooked);
}

TEST(HookTable, EachProviderFillsOnlyItsOwnKindsOfSlot) {
  for (const kit::ProviderDefinition& provider : kit::builtin_providers()) {
    SCOPED_TRACE(std::string(provider.id));
    const HookKinds* kinds = kinds_of(provider.id);
    // New for each provider, so that slots filled by one are not counted against the next.
    ProviderHooks hooks;
    kit::fill_provider_hooks(provider.id, hooks);
    for (const Slot& slot : kSlots) {
      if (slot.filled(hooks)) {
        EXPECT_TRUE(kinds != nullptr && kinds->slots.contains(slot.name)) << slot.name;
      }
    }
  }
}

// Recognised by its address below; what it returns is not compared.
std::optional<model::ErrorClass> kit_error_class(std::optional<std::uint16_t>, const platform::json::Value*) {
  return model::ErrorClass::internal;
}
std::optional<std::string> kit_error_message(std::uint16_t, const platform::json::Value&) { return std::nullopt; }

TEST(HookTable, FillingKeepsWhatTheKitSet) {
  // Static, so the captureless lambda below can use the arrays and they outlive the hooks that
  // point at them.
  static constexpr std::array<std::string_view, 1> kList = {"/marker"};
  static constexpr std::array<kit::FixedHeader, 1> kHeaders = {{{"x-marker", "1"}}};
  const auto marked = [] {
    ProviderHooks hooks;
    hooks.stored_omissions = kList;
    hooks.normalized_keys = kList;
    hooks.fixed_headers = kHeaders;
    hooks.guarded_url_input = "marker";
    hooks.error_class = &kit_error_class;
    hooks.error_message = &kit_error_message;
    return hooks;
  };
  std::vector<std::string_view> providers;
  for (const kit::ProviderDefinition& provider : kit::builtin_providers()) providers.push_back(provider.id);
  // An id without a module must leave everything as it was; kinds_of gives null for it, so both
  // error rules are checked too.
  providers.push_back("not_a_provider");
  for (std::string_view provider : providers) {
    SCOPED_TRACE(std::string(provider));
    ProviderHooks hooks = marked();
    kit::fill_provider_hooks(provider, hooks);
    // Comparing addresses, not contents, also catches a list replaced by an equal one.
    EXPECT_EQ(hooks.stored_omissions.data(), kList.data());
    EXPECT_EQ(hooks.normalized_keys.data(), kList.data());
    EXPECT_EQ(hooks.fixed_headers.data(), kHeaders.data());
    EXPECT_EQ(hooks.guarded_url_input, "marker");
    // The kit's own rules stay unless the module has a hook of that kind.
    const HookKinds* kinds = kinds_of(provider);
    // For prospeo, which may fill error_class, this check is skipped but the error_message check
    // still runs; for leadmagic it is the other way round.
    if (kinds == nullptr || !kinds->slots.contains("error_class")) {
      // target() gives null when the slot holds a callable of another type, such as a lambda,
      // hence the null test before the pointers are compared.
      const auto* kept = hooks.error_class.target<decltype(&kit_error_class)>();
      EXPECT_TRUE(kept != nullptr && *kept == &kit_error_class);
    }
    if (kinds == nullptr || !kinds->slots.contains("error_message")) {
      const auto* kept = hooks.error_message.target<decltype(&kit_error_message)>();
      EXPECT_TRUE(kept != nullptr && *kept == &kit_error_message);
    }
  }
}

}  // namespace
}  // namespace korvela::connectors

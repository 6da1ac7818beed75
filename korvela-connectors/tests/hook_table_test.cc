// The hook table: which providers' modules fill hook slots, and that each fills
// only slots of its own kinds and leaves the kit's fixed data alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_definition.h"
#include "korvela-connectors/src/hook_table.h"

namespace korvela::connectors {
namespace {

using kit::ProviderHooks;

struct Slot {
  std::string_view name;
  bool (*filled)(const ProviderHooks& hooks);
};

#define KORVELA_SLOT(member) Slot{#member, [](const ProviderHooks& h) { return static_cast<bool>(h.member); }}
const std::array<Slot, 15> kSlots = {
    KORVELA_SLOT(input_schema),   KORVELA_SLOT(input_check),     KORVELA_SLOT(request_body),
    KORVELA_SLOT(instance_url),   KORVELA_SLOT(read_api_token),  KORVELA_SLOT(read_connection),
    KORVELA_SLOT(connection_test), KORVELA_SLOT(answer_check),   KORVELA_SLOT(answer),
    KORVELA_SLOT(extract_answer), KORVELA_SLOT(answer_is_empty), KORVELA_SLOT(pages),
    KORVELA_SLOT(error_class),    KORVELA_SLOT(error_code),      KORVELA_SLOT(error_message),
};
#undef KORVELA_SLOT

// The kinds of hook each provider module may have; a provider not named here has
// none.
struct HookKinds {
  std::string_view provider;
  std::set<std::string_view> slots;
};
const HookKinds kHookKinds[] = {
    {"leadmagic", {"error_code", "error_message"}},
    {"prospeo", {"request_body", "answer_check", "error_class"}},
    {"icypeas", {"request_body", "answer_check", "error_class"}},
    {"instantly", {"input_check", "request_body", "answer", "answer_is_empty", "error_class"}},
    {"serper", {"request_body", "answer", "pages"}},
    {"blitz", {"input_schema", "request_body", "answer"}},
    {"emailbison",
     {"instance_url", "read_api_token", "read_connection", "connection_test", "input_check", "request_body", "answer",
      "answer_is_empty", "error_code"}},
    {"anthropic", {"input_check", "request_body", "answer", "extract_answer"}},
    {"openai", {"input_check", "request_body", "answer", "extract_answer"}},
    {"parallel", {"request_body", "answer"}},
    {"spider", {"input_check", "request_body", "answer_check", "answer"}},
    {"smartlead", {"input_check", "request_body", "answer", "answer_is_empty"}},
    {"exa", {"request_body", "answer"}},
    {"apify", {"input_check", "request_body"}},
    {"zenrows", {"input_check", "answer"}},
    {"aiark", {"request_body", "pages", "error_code"}},
};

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
  ASSERT_EQ(hooked.size(), std::size(kHookKinds));
  std::vector<std::string_view> rows;
  for (const HookFiller& filler : hook_fillers()) {
    rows.push_back(filler.provider);
    EXPECT_NE(filler.fill, nullptr) << filler.provider;
  }
  EXPECT_EQ(rows, hooked);
}

TEST(HookTable, EachProviderFillsOnlyItsOwnKindsOfSlot) {
  // The built-in definitions were filled through the linked hook library.
  for (const kit::ProviderDefinition& provider : kit::builtin_providers()) {
    SCOPED_TRACE(std::string(provider.id));
    const HookKinds* kinds = kinds_of(provider.id);
    for (const Slot& slot : kSlots) {
      if (slot.filled(provider.hooks)) {
        EXPECT_TRUE(kinds != nullptr && kinds->slots.contains(slot.name)) << slot.name;
      }
    }
  }
}

TEST(HookTable, FillingKeepsTheKitsFixedData) {
  static constexpr std::array<std::string_view, 1> kList = {"/marker"};
  static constexpr std::array<kit::FixedHeader, 1> kHeaders = {{{"x-marker", "1"}}};
  const auto marked = [] {
    ProviderHooks hooks;
    hooks.stored_omissions = kList;
    hooks.normalized_keys = kList;
    hooks.fixed_headers = kHeaders;
    hooks.answer_checks_answer = true;
    hooks.guarded_url_input = "marker";
    return hooks;
  };
  std::vector<std::string_view> providers;
  for (const kit::ProviderDefinition& provider : kit::builtin_providers()) providers.push_back(provider.id);
  providers.push_back("not_a_provider");
  for (std::string_view provider : providers) {
    SCOPED_TRACE(std::string(provider));
    ProviderHooks hooks = marked();
    kit::fill_provider_hooks(provider, hooks);
    EXPECT_EQ(hooks.stored_omissions.data(), kList.data());
    EXPECT_EQ(hooks.normalized_keys.data(), kList.data());
    EXPECT_EQ(hooks.fixed_headers.data(), kHeaders.data());
    EXPECT_TRUE(hooks.answer_checks_answer);
    EXPECT_EQ(hooks.guarded_url_input, "marker");
    if (kinds_of(provider) == nullptr) {
      for (const Slot& slot : kSlots) EXPECT_FALSE(slot.filled(hooks)) << slot.name;
    }
  }
}

}  // namespace
}  // namespace korvela::connectors

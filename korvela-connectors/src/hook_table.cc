/*
 * Connects the kit's per-provider fill call to the provider modules through one constant table.
 * The lookup walks the rows in order, runs the first filler whose name matches exactly, and stops;
 * a name without a row leaves the record as the caller passed it.
 */
#include "korvela-connectors/src/hook_table.h"

#include <array>

#include "korvela-connectors/src/aiark/mod.h"
#include "korvela-connectors/src/anthropic/mod.h"
#include "korvela-connectors/src/apify/mod.h"
#include "korvela-connectors/src/blitz/mod.h"
#include "korvela-connectors/src/emailbison/mod.h"
#include "korvela-connectors/src/exa/mod.h"
#include "korvela-connectors/src/icypeas/mod.h"
#include "korvela-connectors/src/instantly/mod.h"
#include "korvela-connectors/src/leadmagic/mod.h"
#include "korvela-connectors/src/openai/mod.h"
#include "korvela-connectors/src/parallel/mod.h"
#include "korvela-connectors/src/prospeo/mod.h"
#include "korvela-connectors/src/serper/mod.h"
#include "korvela-connectors/src/smartlead/mod.h"
#include "korvela-connectors/src/spider/mod.h"
#include "korvela-connectors/src/zenrows/mod.h"

namespace korvela::connectors {

namespace {

// The array size is part of the type, so a new row needs the count raised too. A count above the
// number of rows would leave entries with an empty name and a null filler.
constexpr std::array<HookFiller, 16> kHookFillers = {{
    {"leadmagic", &leadmagic::fill_hooks},
    {"prospeo", &prospeo::fill_hooks},
    {"icypeas", &icypeas::fill_hooks},
    {"instantly", &instantly::fill_hooks},
    {"serper", &serper::fill_hooks},
    {"blitz", &blitz::fill_hooks},
    {"emailbison", &emailbison::fill_hooks},
    {"anthropic", &anthropic::fill_hooks},
    {"openai", &openai::fill_hooks},
    {"parallel", &parallel::fill_hooks},
    {"spider", &spider::fill_hooks},
    {"smartlead", &smartlead::fill_hooks},
    {"exa", &exa::fill_hooks},
    {"apify", &apify::fill_hooks},
    {"zenrows", &zenrows::fill_hooks},
    {"aiark", &aiark::fill_hooks},
}};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const HookFiller> hook_fillers() { return kHookFillers; }

}  // namespace korvela::connectors

namespace korvela::kit {

void fill_provider_hooks(std::string_view provider, ProviderHooks& hooks) {
  for (const connectors::HookFiller& filler : connectors::hook_fillers()) {
    if (filler.provider == provider) {
      filler.fill(hooks);
      return;
    }
  }
}

}  // namespace korvela::kit

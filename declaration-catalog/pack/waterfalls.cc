/*
 * Defines the three waterfalls as compile-time tables: the inputs asked for, the provider methods
 * in the order they are tried, and the outcomes that end the chain. The steps carry no input
 * mapping of their own; each provider and method pair used here has its row in step_bindings(). A
 * step added here therefore needs a binding row there as well.
 */
#include "declaration-catalog/pack/waterfalls.h"

#include <array>

namespace korvela::catalog {

namespace {

using model::Capability;
using model::OutcomeClass;

constexpr WaterfallInput kEmailFinderInputs[] = {
    {"first_name", "First name", true},
    {"last_name", "Last name", true},
    {"domain", "Domain", true},
    {"full_name", "Full name", false},
    {"linkedin_url", "LinkedIn URL", false},
};
constexpr WaterfallStep kEmailFinderSteps[] = {
    {"blitz", "find_work_email"},
    {"icypeas", "email_finder"},
    {"findymail", "email_finder"},
    {"prospeo", "enrich_person"},
};
// With these stops a catch_all from icypeas ends the chain; under the strict choice below,
// findymail is tried next.
constexpr OutcomeClass kEmailFinderStops[] = {OutcomeClass::valid, OutcomeClass::catch_all};
constexpr OutcomeClass kEmailFinderStrictStops[] = {OutcomeClass::valid};

// Neither input is required alone, because leadmagic accepts either one; the findymail and blitz
// steps need linkedin_url.
constexpr WaterfallInput kPhoneFinderInputs[] = {
    {"linkedin_url", "LinkedIn URL", false},
    {"work_email", "Work email", false},
};
constexpr WaterfallStep kPhoneFinderSteps[] = {
    {"leadmagic", "mobile_finder"},
    {"findymail", "phone_finder"},
    {"blitz", "find_phone"},
};
constexpr OutcomeClass kPhoneFinderStops[] = {OutcomeClass::valid};

constexpr WaterfallInput kEmailValidationInputs[] = {
    {"email", "Email", true},
};
constexpr WaterfallStep kEmailValidationSteps[] = {
    {"leadmagic", "email_validation"},
    {"bounceban", "email_validation"},
    {"reoon", "email_validation"},
    {"findymail", "email_validation"},
    {"icypeas", "email_validation"},
};
// An invalid address is also a final answer here, while a catch_all passes to the next validator.
constexpr OutcomeClass kEmailValidationStops[] = {OutcomeClass::valid, OutcomeClass::invalid};

}  // namespace

std::span<const Waterfall> waterfalls() {
  static constexpr std::array<Waterfall, 3> kRows = {{
      {kEmailFinderInputs, kEmailFinderSteps, kEmailFinderStops,
       StrictStop{kEmailFinderStrictStops, "Only accept valid emails"}, Capability::email_finder},
      {kPhoneFinderInputs, kPhoneFinderSteps, kPhoneFinderStops, std::nullopt, Capability::phone_finder},
      {kEmailValidationInputs, kEmailValidationSteps, kEmailValidationStops, std::nullopt,
       Capability::email_validation},
  }};
  return kRows;
}

}  // namespace korvela::catalog

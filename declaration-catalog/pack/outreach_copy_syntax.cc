/*
 * Serves one fixed row of email copy syntax per outreach provider, from a static that the first
 * call builds and that keeps the returned span valid until the process ends.
 */
#include "declaration-catalog/pack/outreach_copy_syntax.h"

#include "declaration-catalog/embedded/guides.h"

namespace korvela::catalog {

namespace {

// Used by the emailbison row alone; the other two rows carry an empty span and no variable
// methods.
constexpr std::string_view kEmailbisonVariables[] = {
    "FIRST_NAME", "LAST_NAME", "EMAIL", "TITLE", "COMPANY", "NOTES", "SENDER_FULL_NAME",
};

}  // namespace

std::span<const OutreachCopySyntax> outreach_copy_syntax() {
  // The guides are embedded texts, so the table is filled on first use.
  static const std::array<OutreachCopySyntax, 3> kRows = {{
      {std::nullopt, "{", "}", "{", "}", true, '|', std::nullopt, "emailbison", embedded::emailbison_guide(),
       "custom_variables_list", "custom_variables_create", kEmailbisonVariables, {0, 0}},
      {1000, "{{", "}}", "{{RANDOM", "}}", false, '|', '|', "instantly", embedded::instantly_guide(), std::nullopt,
       std::nullopt, {}, {1, 1}},
      {400, "{{", "}}", "{", "}", false, '|', std::nullopt, "smartlead", embedded::smartlead_guide(), std::nullopt,
       std::nullopt, {}, {2, 2}},
  }};
  return kRows;
}

}  // namespace korvela::catalog

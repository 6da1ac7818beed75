#pragma once

// The helper of the call checks that reads a method's "one_of" groups; the checks
// themselves are operations of the provider interface (call_checks.cc).

#include <span>
#include <string>
#include <vector>

#include "declaration-catalog/catalog_records.h"
#include "declaration-catalog/declaration_checks.h"
#include "platform/json/value.h"

namespace korvela::kit {

// Whether the call input meets one of the groups: every key of the group names a
// request field of the method (a declared one, or an implied text field) whose
// kind converts the input's value to something. No groups, or an empty group, is
// met; a value that does not convert is no error here.
bool check_one_of_groups(std::span<const std::vector<std::string>> groups, const catalog::IntegrationMethod& method,
                         const catalog::MethodDeclaration& declared, const platform::json::Value& input);

}  // namespace korvela::kit

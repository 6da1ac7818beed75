#pragma once

// The declaration part of one method: its request fields, path placeholders and
// outputs, checked against the catalog method of the same id.

#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-model/enums.h"
#include "platform/json/value.h"

namespace korvela::catalog::checks {

// The placeholder names of a path, left to right. The path is cut at each "{";
// the text before the first is skipped; a later piece holds the name up to its
// first "}", and a piece without "}" holds none.
std::vector<std::string_view> path_placeholders(std::string_view path);

// A POST, PUT or PATCH request has a body; a GET or DELETE request has none.
bool has_body(model::Verb verb);

// Whether "{name}" occurs somewhere in the path.
bool path_names(std::string_view path, std::string_view name);

// Entry i of "methods" (its catalog keys already moved out) at "/methods/" + i.
Checked<MethodDeclaration> check_method_declaration(platform::json::Value method, std::string_view at,
                                                    const std::vector<IntegrationMethod>& methods);

}  // namespace korvela::catalog::checks

#pragma once

// A listable object of the catalog: which GET method lists its items, where the
// items, their ids and labels stand in that method's answer, and how it pages.

#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-model/object_file.h"

namespace korvela::catalog::checks {

// An object at "/objects/" + k. The query inputs are the (method id, input key)
// pairs of the file's query fields; the numeric ones are those whose kind carries
// a number (id, integer, number).
Checked<IntegrationObject> check_object(model::ObjectFile object, std::string_view at, const SharedText& provider,
                                        const std::vector<IntegrationMethod>& methods, const QueryInputs& query_inputs,
                                        const QueryInputs& numeric_query_inputs);

}  // namespace korvela::catalog::checks

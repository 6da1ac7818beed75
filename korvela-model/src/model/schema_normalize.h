#pragma once

// Normalisation: rewrites a schema written in ordinary JSON Schema towards the
// canonical form, in place, before it is checked again. It strips the keywords
// that carry no meaning for the answer (formats, bounds, titles, examples, ...),
// turns "const" into a one-choice "enum" and a type list of a type and "null"
// into an optional node, infers a missing type, and makes every property that
// "required" does not list optional. It never fails; what it cannot rewrite is
// left for the checks to refuse. Values that are not objects stay as they are.
//
// The walk recurses once a level of nesting of the value.

#include "platform/json/value.h"

namespace korvela::model::output_schema {

void normalize(platform::json::Value& node);

}  // namespace korvela::model::output_schema

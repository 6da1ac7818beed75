#pragma once

// Whether an answer found nothing: the rules of a method's declared result, and the
// test of an answer's text at a pointer that the declaration's "miss" and its error
// entries share. Nothing here fails: a pointer that leads nowhere, or a value of
// another type than a test expects, only makes the test not hold.
//
//   bool miss = classify_answer(*method.result, answer) == model::OutcomeClass::not_found;

#include "declaration-catalog/catalog_records.h"
#include "declaration-model/enums.h"
#include "platform/json/value.h"

namespace korvela::kit {

// The class of the first rule whose test holds at its pointer; unknown when none
// does.
model::OutcomeClass classify_answer(const catalog::IntegrationResult& result, const platform::json::Value& answer);

// Whether the value at the match's pointer is a JSON string whose bytes equal its
// text.
bool answer_matches(const platform::json::Value& answer, const catalog::Match& match);

}  // namespace korvela::kit

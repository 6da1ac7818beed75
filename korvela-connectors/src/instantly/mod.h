#pragma once

// The hooks of the instantly provider module: the input check, the request
// bodies, the compact results of its answers and their miss test. The error rule
// of a pending verification is the kit's own, set into the record by the kit.

#include <span>
#include <string_view>

#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "korvela-connectors/src/instantly/input.h"
#include "platform/json/value.h"

namespace korvela::connectors::instantly {

using input::Json;

// The per-method field checks, then the ids that name a path: "campaign_id" of
// campaign_activate and campaign_pause, "lead_id" of lead_update.
input::Status input_check(std::string_view method, const Json& input);

// NotHandled for the three list methods, whose declared query fields make the
// request; the method's body otherwise.
kit::HookOutcome<Json> request_body(std::string_view method, const Json& input);

// The result of each of the eleven methods: "provider", "operation", then the
// method's members. Never an error; NotHandled for any other method id.
kit::HookOutcome<Json> answer(std::string_view method, const Json& reply);

// Whether a result carries nothing; decided for every method id.
bool answer_is_empty(std::string_view method, const Json& result);

// The answer's members named by the table, in table order, deep-copied, leaving
// out the absent and the null ones; empty for an answer that is no object.
platform::json::Object copy_fields(const Json& answer, std::span<const std::string_view> fields);
// Adds the answer's string at the key, unchanged, under the output name, when it
// is not empty and the result has no such member yet.
void copy_text(const Json& answer, std::string_view key, platform::json::Object& result, std::string_view output);
// Puts a copy of the answer's number at the key under the same key.
void copy_number(const Json& answer, std::string_view key, platform::json::Object& result);

// Puts the module's hooks into instantly's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::instantly

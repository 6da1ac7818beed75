#pragma once

// The hooks of the icypeas provider module: the body of "email_finder", the check
// that an answer describes a finished search before the declared outputs are read,
// and the class of a failed call from the answer's own status.
//
// The hooks only read what they are given; bodies own their texts.

#include <cstdint>
#include <optional>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "declaration-model/enums.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::icypeas {

// "email_finder": {"firstname", "lastname", "domainOrCompany"}, the names trimmed or
// "" when not given. BadValue "domain_or_company" without a company, "firstname"
// without either name. Other methods: NotHandled.
kit::HookOutcome<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);

// A 2xx answer of a finished search: a status of no result, or of a result that the
// answer holds, and "success" true when given. BadValue "icypeas response" otherwise.
platform::Status<catalog::IntegrationError> answer_check(std::string_view method, std::uint16_t status,
                                                         const platform::json::Value& answer);

// The class of a failed call from the answer alone: its validation errors, or its
// "status" text. None when the answer tells nothing.
std::optional<model::ErrorClass> error_class(std::optional<std::uint16_t> status,
                                             const platform::json::Value* answer);

// Puts the module's hooks into icypeas's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::icypeas

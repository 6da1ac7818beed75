#pragma once

// The hooks of the emailbison provider module. emailbison has no base URL of its
// own: every request goes to the instance URL of the call input (connection.h).
// Its write methods build their bodies in bodies.h, and the methods without
// declared outputs shape their answers in answers.h.

#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::emailbison {

// The longest query text that a list filter may send.
inline constexpr std::size_t kMaxQueryTextBytes = 200;

// The declared query fields of a method, in declared order, but the paging inputs
// "cursor" and "page": each value must be a plain scalar (null or a blank text is
// skipped; a boolean; a whole number; a trimmed text of at most
// kMaxQueryTextBytes of ASCII letters, digits, space, "-", ".", "@" and "_").
// BadValue naming the first input that fails; "integration declaration" without
// the declaration. A method id the declaration lacks passes.
platform::Status<catalog::IntegrationError> input_check(std::string_view method, const platform::json::Value& input);

// The text a query field that input_check judges is sent as, in place of its
// kind's reading: a boolean as "true" or "false", a whole number in plain decimal
// digits (4.0 gives 4, 1e3 gives 1000), a text trimmed. NotHandled for a choice
// field, the paging inputs, an absent or null value and a blank text.
kit::HookOutcome<std::string> query_text(std::string_view method, const kit::RequestField& field,
                                         const platform::json::Value& input);

// Puts the module's hooks into emailbison's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::emailbison

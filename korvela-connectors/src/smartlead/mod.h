#pragma once

// The hooks of the smartlead provider module. Each works on the method id and
// the value it is given alone and keeps nothing.
//
// - input_check: the call input of each of the twelve methods, its write methods
//   by building their body and dropping it; any other id fails with BadValue
//   "smartlead operation", never NotHandled.
// - request_body: the bodies of the six write methods; NotHandled for the others,
//   whose query and path come from their declared fields.
// - query_text: the text of the query fields that input_check reads itself
//   (lead_status_in_campaign's offset, limit and six lead filters, campaign_list's
//   client_id), exactly as it judged them: an integer in plain digits, a filter
//   text trimmed. NotHandled for every other field and for a value that is
//   absent, null or blank.
// - answer: the result object of each of the twelve methods, "provider" and
//   "operation" first; never an error. NotHandled for any other id.
// - answer_is_empty: whether such a result object carries nothing; NotHandled for
//   any other id.
//
// The credential is the caller's query parameter "api_key"; no hook sees it.

#include <string>
#include <string_view>

#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "korvela-connector-kit/src/integration/request_fields.h"

namespace korvela::connectors::smartlead {

kit::HookOutcome<kit::ProviderHooks::Ok> input_check(std::string_view method, const platform::json::Value& input);
kit::HookOutcome<platform::json::Value> request_body(std::string_view method, const platform::json::Value& input);
kit::HookOutcome<std::string> query_text(std::string_view method, const kit::RequestField& field,
                                         const platform::json::Value& input);
kit::HookOutcome<platform::json::Value> answer(std::string_view method, const platform::json::Value& answer);
kit::HookOutcome<bool> answer_is_empty(std::string_view method, const platform::json::Value& result);

// Puts the module's hooks into smartlead's record; the kit's fixed data stays.
void fill_hooks(kit::ProviderHooks& hooks);

}  // namespace korvela::connectors::smartlead

#pragma once

// The larger instantly request bodies: the leads of leads_bulk_add and
// lead_add_to_campaign, and campaign_create's body from its address lists on,
// with its sending schedule.
//
// The rules of input.h hold: the call input is only read, every failure is
// BadValue, the first one wins, and nothing of a partly built body is returned.
// Inside "sequences", "auto_variant_select", "limit_emails_per_company_override"
// and "provider_routing_rules" every failure names that top-level key.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "korvela-connectors/src/instantly/input.h"
#include "platform/json/value.h"

namespace korvela::connectors::instantly::bodies {

using input::Json;
using input::Result;
using input::Status;

// The choices of campaign_create, compared byte for byte.
inline constexpr std::array<std::string_view, 1> kStepTypes = {"email"};
inline constexpr std::array<std::string_view, 3> kDelayUnits = {"minutes", "hours", "days"};
inline constexpr std::array<std::string_view, 3> kVariantTriggers = {"reply_rate", "click_rate", "open_rate"};
inline constexpr std::array<std::string_view, 2> kLimitModes = {"custom", "disabled"};
inline constexpr std::array<std::string_view, 2> kLimitScopes = {"per_campaign", "across_workspace"};
inline constexpr std::array<std::string_view, 2> kRoutingActions = {"send", "do_not_send"};
inline constexpr std::array<std::string_view, 4> kEmailProviders = {"all", "google", "outlook", "other"};

// The lead objects of leads_bulk_add: 1 to 1000 objects, each with a non-blank
// "email"; BadValue "leads" otherwise.
Result<platform::json::Array> read_leads(const Json& input);
// One lead's fields: its texts as given (untrimmed), its interest status and its
// custom variables. A text field that is no string is BadValue "leads".
Result<platform::json::Object> read_lead_fields(const Json& lead);
// The one-lead check of lead_add_to_campaign: a campaign or a list, the e-mail,
// the interest status and the custom variables.
Status check_lead(const Json& input);
// The body of lead_add_to_campaign.
Result<Json> build_lead_body(const Json& input);

// Appends campaign_create's members from "email_list" on to the body built so far.
Status build_campaign_body(const Json& input, platform::json::Object& body);
// A copy of the value's text when it is a string equal to one of the choices;
// BadValue with the error name otherwise, an absent value included.
Result<std::string> check_choice(const Json* value, std::span<const std::string_view> choices,
                                 catalog::FixedText error);

// The "campaign_schedule" of campaign_create: its sending windows, then its dates.
Result<Json> build_campaign_schedule(const Json& input);
// A string whose trimmed text has the shape YYYY-MM-DD (only the shape is
// checked), as that text; BadValue naming the key otherwise.
Result<std::string> read_date(const Json& value, catalog::FixedText key);
// A string whose trimmed text is HH:MM on a 24-hour clock, as that text; BadValue
// "timing" otherwise, an absent value included.
Result<std::string> read_clock_time(const Json* value);

}  // namespace korvela::connectors::instantly::bodies

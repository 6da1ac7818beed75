#pragma once

// The readers of smartlead's call inputs and the bodies built from them. The input
// check builds the same bodies as the body hook and drops them, so a call input is
// refused, with the same error, before any request is built.
//
// A call input is a JSON value lent by the caller and only read; one that is no
// object has no members. Members are looked up by their exact key, texts are
// trimmed by the Unicode White_Space property. Every failure is BadValue naming
// the input key at fault (a required input that is missing too, never
// MissingValue); the texts are the key constants below, which live for the
// process.
//
//   auto body = input::build_campaign_body(call_input);
//   if (!body) return fail(std::move(body).error());

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/value.h"

namespace korvela::connectors::smartlead::input {

template <class T>
using Read = platform::Result<T, catalog::IntegrationError>;

// Input keys, which are also the texts of the errors that name them.
inline constexpr std::string_view kCampaignId = "campaign_id";
inline constexpr std::string_view kLeadId = "lead_id";
inline constexpr std::string_view kEmail = "email";
inline constexpr std::string_view kCustomFields = "custom_fields";
inline constexpr std::string_view kLeadList = "lead_list";
inline constexpr std::string_view kLeadListIds = "lead_list_ids";
inline constexpr std::string_view kLeadListId = "id";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kClientId = "client_id";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kCategoryId = "category_id";
inline constexpr std::string_view kPauseLead = "pause_lead";

// The optional text fields of a lead, in the order a lead object sends them.
inline constexpr std::string_view kLeadTextFields[] = {
    "first_name", "last_name", "company_name", "phone_number", "website", "location", "linkedin_profile",
    "company_url",
};

// The boolean settings of a leads body, in the order its "settings" sends them.
inline constexpr std::string_view kSettingsFlags[] = {
    "ignore_global_block_list", "ignore_unsubscribe_list", "ignore_duplicate_leads_in_other_campaign",
    "ignore_community_bounce_list", "return_lead_ids",
};

// An id as its decimal text of 1 to 32 ASCII digits: a JSON integer (a negative
// one fails) or a text that trims to the digits. Absent fails too.
Read<std::string> read_id_text(const platform::json::Value& input, std::string_view key);

// An unsigned whole number below 2^64, written as an optional "+" and digits (a
// JSON integer, or a text that trims to that); none when absent, null or blank.
Read<std::optional<std::uint64_t>> read_integer(const platform::json::Value& input, std::string_view key);

// The trimmed text, a view into the input, of at most `limit` bytes and without a
// control character; none when absent, null or blank.
Read<std::optional<std::string_view>> check_text(const platform::json::Value& input, std::string_view key,
                                                 std::size_t limit);

// The trimmed "email": 1 to 320 bytes holding an "@", no white space and no
// control character.
Read<std::string_view> read_email(const platform::json::Value& input);

// Copies the input's "custom_fields" into the target: an object of at most 200
// members, keys of 1 to 100 bytes, values null, boolean, number or a text of at
// most 2048 bytes. Absent leaves the target as it is; null fails.
platform::Status<catalog::IntegrationError> read_custom_fields(const platform::json::Value& input,
                                                               platform::json::Object& target);

// The lead object built from the call input itself.
Read<platform::json::Value> build_lead_update_body(const platform::json::Value& input);

// {"name", "client_id"}: a name of at most 200 characters, the client as a number.
Read<platform::json::Value> build_campaign_body(const platform::json::Value& input);

// "START" (also for "ACTIVE") or "PAUSED", the trimmed "status" in any letter case.
Read<std::string_view> read_campaign_status(const platform::json::Value& input);

// The leads input of a call that adds one lead: its "lead_list" holds the lead
// made of the call's top-level lead members, beside the call's settings flags.
// Nothing is tested here; build_leads_body tests it all.
platform::json::Value read_lead(const platform::json::Value& input);

// {"lead_list", "lead_list_ids", "type", "settings"}: 1 to 400 leads, at most 100
// lead list ids, a type of 64 bytes and the settings flags that were given.
Read<platform::json::Value> build_leads_body(const platform::json::Value& input);

// One element of "lead_list_ids": an id as read_id_text reads it (else "id") that
// fits 64 bits (else "lead_list_ids").
Read<std::uint64_t> read_lead_list_id(const platform::json::Value& element);

// {"category_id", "pause_lead"}, at least one of them: the category a whole
// number (a signed digit text sent as the number) or null, the pause a boolean.
Read<platform::json::Value> build_category_body(const platform::json::Value& input);

}  // namespace korvela::connectors::smartlead::input

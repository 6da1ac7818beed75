/*
 * Turns call input into JSON bodies for leads, campaigns and campaign schedules, checking values
 * before they are copied. Each reader gives back a fresh value or a BadValue naming an input key,
 * and the first failure ends the build. A single lead and the leads of a list share one field
 * reader, so the same field rules hold for both. Campaign parts go through a table of readers, and
 * an error deep inside a part carries that part's top-level key. Sequences, rules and schedule
 * windows are rebuilt member by member, so members the readers do not name are not sent.
 */
#include "korvela-connectors/src/instantly/bodies.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/instantly/time_zones.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::instantly::bodies {

namespace {

using catalog::FixedText;
using input::Error;
using platform::Done;
using platform::fail;
using platform::json::Array;
using platform::json::Member;
using platform::json::Object;

constexpr FixedText kLeads = "leads";
constexpr FixedText kEmail = "email";
constexpr FixedText kCampaign = "campaign";
constexpr FixedText kCampaignId = "campaign_id";
constexpr FixedText kListId = "list_id";
constexpr FixedText kBlocklistId = "blocklist_id";

constexpr FixedText kSequences = "sequences";
constexpr FixedText kSteps = "steps";
constexpr FixedText kType = "type";
constexpr FixedText kDelay = "delay";
constexpr FixedText kDelayUnit = "delay_unit";
constexpr FixedText kVariants = "variants";
constexpr FixedText kSubject = "subject";
constexpr FixedText kBody = "body";
constexpr FixedText kVariantDisabled = "v_disabled";
constexpr FixedText kAutoVariantSelect = "auto_variant_select";
constexpr FixedText kTrigger = "trigger";
constexpr FixedText kLimitOverride = "limit_emails_per_company_override";
constexpr FixedText kMode = "mode";
constexpr FixedText kDailyLimit = "daily_limit";
constexpr FixedText kScope = "scope";
constexpr FixedText kRoutingRules = "provider_routing_rules";
constexpr FixedText kAction = "action";

constexpr FixedText kCampaignSchedule = "campaign_schedule";
constexpr FixedText kSchedules = "schedules";
constexpr FixedText kName = "name";
constexpr FixedText kTimezone = "timezone";
constexpr FixedText kTiming = "timing";
constexpr FixedText kFrom = "from";
constexpr FixedText kTo = "to";
constexpr FixedText kDays = "days";
constexpr FixedText kStartDate = "start_date";
constexpr FixedText kEndDate = "end_date";

// The counts of leads, steps, variants and rules are inclusive, since the readers refuse only
// larger sizes: 26 variants pass, 27 fail.
constexpr std::size_t kLargestLeadCount = 1000;
constexpr std::size_t kLargestAddressCount = 1000;
constexpr std::size_t kLargestStepCount = 50;
constexpr std::size_t kLargestVariantCount = 26;
constexpr std::size_t kLargestRuleCount = 50;
// The same upper bound applies whatever "delay_unit" says.
constexpr double kLargestDelay = 527040;
constexpr double kSmallestDailyLimit = 1;

// The table order is the order in which the texts are checked and set. They are copied as they
// stand, without trimming.
constexpr std::array<std::string_view, 10> kLeadTexts = {
    "email", "first_name", "last_name",       "company_name",  "job_title",
    "phone", "website",    "personalization", "pl_value_lead", "assigned_to",
};
// Read for a single lead only; the leads of a list do not have these flags copied from this table.
constexpr std::array<std::string_view, 5> kLeadFlags = {"skip_if_in_workspace", "skip_if_in_campaign",
                                                        "skip_if_in_list", "verify_leads_for_lead_finder",
                                                        "verify_leads_on_import"};
// Each name serves as the input key, the body key and the key in the error.
constexpr std::array<std::string_view, 4> kAddressLists = {"email_list", "email_tag_list", "cc_list", "bcc_list"};
constexpr std::array<std::string_view, 2> kCampaignTexts = {"owned_by", "ai_sdr_id"};
constexpr std::array<std::string_view, 2> kEmailProviderLists = {"recipient_esp", "sender_esp"};

Error bad(FixedText key) { return Error::bad_value(key); }

// Gives null both for an absent member and for one that is not a list, so callers report the two
// alike. The pointer leads into the given value and is good only while that value lives.
const Array* array_at(const Json& value, std::string_view key) {
  const Json* member = value.get(key);
  return member != nullptr ? member->if_array() : nullptr;
}

// A JSON number whose value as a double is finite and from `low` to `high`.
bool number_within(const Json& value, double low, double high) {
  // Both bounds are inclusive, and a text such as "5" is refused because it is not a JSON number.
  const platform::json::Number* number = value.if_number();
  if (number == nullptr) return false;
  const double read = number->as_double();
  return std::isfinite(read) && read >= low && read <= high;
}

// Each character of the shape: "#" an ASCII digit, anything else itself.
bool has_shape(std::string_view text, std::string_view shape) {
  // Equal sizes let one index serve both texts, and they make the shape cover the whole text
  // rather than a prefix.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool matches = shape[i] == '#' ? text[i] >= '0' && text[i] <= '9' : text[i] == shape[i];
    if (!matches) return false;
  }
  return true;
}

// Needs ASCII digits at both places, so the shape must be checked first. In "17:45", place 0 gives
// 1 * 10 + 7 = 17 and place 3 gives 45.
int two_digits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// A choice member: the choice's text under the key, or the error.
Status put_choice(Object& out, std::string_view key, const Json* value, std::span<const std::string_view> choices,
                  FixedText error) {
  // An absent value fails here like a wrong one. Callers with an optional member therefore test
  // for its presence before calling.
  auto choice = check_choice(value, choices, error);
  if (!choice) return fail(std::move(choice).error());
  out.set(std::string(key), Json(std::move(*choice)));
  return Done{};
}

// The sequence's parts; every failure is the top-level key's.

Result<Json> read_variant(const Json& variant) {
  const Json* subject = variant.get(kSubject);
  const Json* body = variant.get(kBody);
  // Only the types are tested, so an empty subject or body text passes.
  if (subject == nullptr || !subject->is_string() || body == nullptr || !body->is_string()) {
    return fail(bad(kSequences));
  }
  Object out;
  out.set(std::string(kSubject), copy_json_value(*subject));
  out.set(std::string(kBody), copy_json_value(*body));
  // A value that is not a boolean is left out and does not fail the variant.
  if (const Json* disabled = variant.get(kVariantDisabled); disabled != nullptr && disabled->is_bool()) {
    out.set(std::string(kVariantDisabled), copy_json_value(*disabled));
  }
  return Json(std::move(out));
}

// Type, delay and variants are required and the delay unit is optional. A null unit is still
// present, so it fails as a choice that is not a text.
Result<Json> read_step(const Json& step) {
  Object out;
  if (auto type = put_choice(out, kType, step.get(kType), kStepTypes, kSequences); !type) {
    return fail(std::move(type).error());
  }
  const Json* delay = step.get(kDelay);
  if (delay == nullptr || !number_within(*delay, 0, kLargestDelay)) return fail(bad(kSequences));
  // The number is copied from the input, not rebuilt from the double used for the range test.
  out.set(std::string(kDelay), copy_json_value(*delay));
  if (const Json* unit = step.get(kDelayUnit)) {
    if (auto put = put_choice(out, kDelayUnit, unit, kDelayUnits, kSequences); !put) {
      return fail(std::move(put).error());
    }
  }
  const Array* variants = array_at(step, kVariants);
  // An empty list is refused as well, so a step has from 1 to 26 variants.
  if (variants == nullptr || variants->empty() || variants->size() > kLargestVariantCount) {
    return fail(bad(kSequences));
  }
  Array read;
  read.reserve(variants->size());
  for (const Json& variant : *variants) {
    auto one = read_variant(variant);
    if (!one) return fail(std::move(one).error());
    read.push_back(std::move(*one));
  }
  out.set(std::string(kVariants), Json(std::move(read)));
  return Json(std::move(out));
}

// One sequence of 1 to 50 steps, sent as that sequence's steps alone.
Result<Json> read_sequences(const Json& value) {
  const Array* sequences = value.if_array();
  // The size test also guards front() below, which needs a non-empty list.
  if (sequences == nullptr || sequences->size() != 1) return fail(bad(kSequences));
  const Array* steps = array_at(sequences->front(), kSteps);
  if (steps == nullptr || steps->empty() || steps->size() > kLargestStepCount) return fail(bad(kSequences));
  Array read;
  read.reserve(steps->size());
  for (const Json& step : *steps) {
    auto one = read_step(step);
    if (!one) return fail(std::move(one).error());
    read.push_back(std::move(*one));
  }
  // The steps are wrapped again, giving [{"steps":[...]}]; other members of the input sequence are
  // not carried over.
  Object sequence;
  sequence.set(std::string(kSteps), Json(std::move(read)));
  Array out;
  out.push_back(Json(std::move(sequence)));
  return Json(std::move(out));
}

// The trigger is required, and it is the only member sent.
Result<Json> read_variant_select(const Json& value) {
  Object out;
  if (auto trigger = put_choice(out, kTrigger, value.get(kTrigger), kVariantTriggers, kAutoVariantSelect); !trigger) {
    return fail(std::move(trigger).error());
  }
  return Json(std::move(out));
}

// The mode is required; the limit and the scope are checked only when present.
Result<Json> read_limit_override(const Json& value) {
  Object out;
  if (auto mode = put_choice(out, kMode, value.get(kMode), kLimitModes, kLimitOverride); !mode) {
    return fail(std::move(mode).error());
  }
  if (const Json* limit = value.get(kDailyLimit)) {
    // With the largest double as upper bound, only the lower bound matters for finite numbers: 0.5
    // fails and 1 passes.
    if (!number_within(*limit, kSmallestDailyLimit, std::numeric_limits<double>::max())) {
      return fail(bad(kLimitOverride));
    }
    out.set(std::string(kDailyLimit), copy_json_value(*limit));
  }
  if (const Json* scope = value.get(kScope)) {
    if (auto put = put_choice(out, kScope, scope, kLimitScopes, kLimitOverride); !put) {
      return fail(std::move(put).error());
    }
  }
  return Json(std::move(out));
}

Result<Json> read_routing_rule(const Json& rule) {
  Object out;
  if (auto action = put_choice(out, kAction, rule.get(kAction), kRoutingActions, kRoutingRules); !action) {
    return fail(std::move(action).error());
  }
  for (std::string_view key : kEmailProviderLists) {
    const Json* value = rule.get(key);
    // Only an absent list is skipped. A null is not a list, so it fails the rule.
    if (value == nullptr) continue;
    const Array* providers = value->if_array();
    if (providers == nullptr) return fail(bad(kRoutingRules));
    // Every entry is checked before the list is copied whole below. An empty list has nothing to
    // check and is copied as it is.
    for (const Json& provider : *providers) {
      if (auto choice = check_choice(&provider, kEmailProviders, kRoutingRules); !choice) {
        return fail(std::move(choice).error());
      }
    }
    out.set(std::string(key), copy_json_value(*value));
  }
  return Json(std::move(out));
}

Result<Json> read_routing_rules(const Json& value) {
  const Array* rules = value.if_array();
  // Unlike sequences, an empty list of rules is accepted and sent as an empty list.
  if (rules == nullptr || rules->size() > kLargestRuleCount) return fail(bad(kRoutingRules));
  Array read;
  read.reserve(rules->size());
  for (const Json& rule : *rules) {
    auto one = read_routing_rule(rule);
    if (!one) return fail(std::move(one).error());
    read.push_back(std::move(*one));
  }
  return Json(std::move(read));
}

// The campaign's structured parts, in body order; each is skipped when absent or
// null.
struct CampaignPart {
  // The key under which the part is read from the input and set in the body.
  std::string_view key;
  Result<Json> (*read)(const Json& value);
};

// The order also settles which error is reported: with both "sequences" and
// "provider_routing_rules" wrong, the caller sees "sequences".
constexpr std::array<CampaignPart, 4> kCampaignParts = {{
    {kSequences, &read_sequences},
    {kAutoVariantSelect, &read_variant_select},
    {kLimitOverride, &read_limit_override},
    {kRoutingRules, &read_routing_rules},
}};

// The days of a window: keys "0" to "6", boolean values, at least one member.
Result<Json> read_days(const Json* value) {
  const Object* days = value != nullptr ? value->if_object() : nullptr;
  if (days == nullptr || days->empty()) return fail(bad(kDays));
  for (const Member& day : *days) {
    // The size test comes first so that key[0] exists. "7" is out of range, and "01" fails for its
    // length.
    if (day.key.size() != 1 || day.key[0] < '0' || day.key[0] > '6' || !day.value.is_bool()) return fail(bad(kDays));
  }
  return copy_json_value(*value);
}

// The order of the checks fixes which error a window with several faults gives: name, time zone,
// the timing object, days, then the two times. Nothing is built until all of them have passed.
Result<Json> read_schedule(const Json& window) {
  if (!window.is_object()) return fail(bad(kCampaignSchedule));
  auto name = kit::required_text_input(window, kName);
  if (!name) return fail(std::move(name).error());
  auto zone = kit::required_text_input(window, kTimezone);
  if (!zone) return fail(std::move(zone).error());
  // The zone has to equal a listed name exactly, including its case.
  if (std::find(kTimeZones.begin(), kTimeZones.end(), *zone) == kTimeZones.end()) return fail(bad(kTimezone));
  const Json* timing = window.get(kTiming);
  // This must stay ahead of the two time reads, which go through the pointer.
  if (timing == nullptr || !timing->is_object()) return fail(bad(kTiming));
  auto days = read_days(window.get(kDays));
  if (!days) return fail(std::move(days).error());
  auto from = read_clock_time(timing->get(kFrom));
  if (!from) return fail(std::move(from).error());
  auto to = read_clock_time(timing->get(kTo));
  if (!to) return fail(std::move(to).error());

  Object times;
  times.set(std::string(kFrom), Json(std::move(*from)));
  times.set(std::string(kTo), Json(std::move(*to)));
  Object out;
  // Name and zone are put in from the values read above, while days and times are moved in and
  // must not be used afterwards.
  out.set(std::string(kName), make_json_string(*name));
  out.set(std::string(kTiming), Json(std::move(times)));
  out.set(std::string(kDays), std::move(*days));
  out.set(std::string(kTimezone), make_json_string(*zone));
  return Json(std::move(out));
}

}  // namespace

Result<Array> read_leads(const Json& input) {
  const Array* leads = array_at(input, kLeads);
  // From 1 to 1000 leads; one bad lead later on fails the whole list, so no partial list is
  // returned.
  if (leads == nullptr || leads->empty() || leads->size() > kLargestLeadCount) return fail(bad(kLeads));
  Array read;
  read.reserve(leads->size());
  for (const Json& lead : *leads) {
    // The email is required here because the field reader below treats it as optional, like the
    // other texts.
    if (!lead.is_object() || !input::read_text(lead, kEmail)) return fail(bad(kLeads));
    auto fields = read_lead_fields(lead);
    if (!fields) return fail(std::move(fields).error());
    read.push_back(Json(std::move(*fields)));
  }
  return read;
}

Result<Object> read_lead_fields(const Json& lead) {
  Object fields;
  for (std::string_view key : kLeadTexts) {
    const Json* value = lead.get(key);
    if (value == nullptr) continue;
    // An absent text is skipped, but a null is present and not a text, so it fails. The error is
    // "leads" for a single lead too.
    if (!value->is_string()) return fail(bad(kLeads));
    fields.set(std::string(key), copy_json_value(*value));
  }
  if (auto extras = input::put_status_and_variables(fields, lead); !extras) return fail(std::move(extras).error());
  return fields;
}

Status check_lead(const Json& input) {
  // Either a campaign or a list is enough; when both are missing the error names the campaign.
  if (!input::read_campaign_id(input) && !input::read_text(input, kListId)) return fail(bad(kCampaignId));
  if (auto email = kit::required_text_input(input, kEmail); !email) return fail(std::move(email).error());
  // The status and variables are run into a throwaway object only to learn whether they are valid.
  // The real copy is made when the body is built.
  Object dropped;
  return input::put_status_and_variables(dropped, input);
}

Result<Json> build_lead_body(const Json& input) {
  // Checking first means a missing target or email is reported before any fault in the lead's
  // fields.
  if (auto checked = check_lead(input); !checked) return fail(std::move(checked).error());
  Object body;
  // The campaign is sent under "campaign", not under the "campaign_id" key used in the errors.
  input::put_text(body, kCampaign, input::read_campaign_id(input));
  input::put_text(body, kListId, input::read_text(input, kListId));
  auto fields = read_lead_fields(input);
  if (!fields) return fail(std::move(fields).error());
  // Keys and values are moved out of the fields, which are not read again after this loop.
  for (Member& field : std::move(*fields).take_members()) body.set(std::move(field.key), std::move(field.value));
  input::put_text(body, kBlocklistId, input::read_text(input, kBlocklistId));
  if (auto flags = input::put_bools(body, kLeadFlags, input); !flags) return fail(std::move(flags).error());
  return Json(std::move(body));
}

// Adds to the caller's object as it goes. After a failure the body still holds the parts set
// before it, so it is not a complete body then.
Status build_campaign_body(const Json& input, Object& body) {
  for (FixedText key : kAddressLists) {
    const Json* value = input.get(key);
    // Null counts as absent for the address lists and the structured parts, unlike inside those
    // parts, where a present null reaches the member's own check.
    if (value == nullptr || value->is_null()) continue;
    std::optional<Array> addresses = input::read_text_list(*value, 0, kLargestAddressCount);
    if (!addresses) return fail(bad(key));
    body.set(std::string(key), Json(std::move(*addresses)));
  }
  input::put_texts(body, kCampaignTexts, input);
  for (const CampaignPart& part : kCampaignParts) {
    const Json* value = input.get(part.key);
    if (value == nullptr || value->is_null()) continue;
    auto read = part.read(*value);
    // The reader's error is passed on unchanged, since it already carries the part's key.
    if (!read) return fail(std::move(read).error());
    body.set(std::string(part.key), std::move(*read));
  }
  return Done{};
}

Result<std::string> check_choice(const Json* value, std::span<const std::string_view> choices, FixedText error) {
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  // The match is exact, with no trimming or case folding. An absent value, another type and an
  // unknown text all give the error key chosen by the caller.
  if (text == nullptr || std::find(choices.begin(), choices.end(), *text) == choices.end()) return fail(bad(error));
  return *text;
}

Result<Json> build_campaign_schedule(const Json& input) {
  const Json* schedule = input.get(kCampaignSchedule);
  if (schedule == nullptr || !schedule->is_object()) return fail(bad(kCampaignSchedule));
  const Array* windows = array_at(*schedule, kSchedules);
  // At least one window is needed; there is no upper count here.
  if (windows == nullptr || windows->empty()) return fail(bad(kCampaignSchedule));
  Array read;
  read.reserve(windows->size());
  for (const Json& window : *windows) {
    auto one = read_schedule(window);
    if (!one) return fail(std::move(one).error());
    read.push_back(std::move(*one));
  }
  // The dates are read after every window, so a window's error comes first.
  Object out;
  for (FixedText key : {kStartDate, kEndDate}) {
    const Json* value = schedule->get(key);
    // Each date is optional, but a null is handed to the date reader and fails under its own key.
    if (value == nullptr) continue;
    auto date = read_date(*value, key);
    if (!date) return fail(std::move(date).error());
    out.set(std::string(key), Json(std::move(*date)));
  }
  out.set(std::string(kSchedules), Json(std::move(read)));
  return Json(std::move(out));
}

// Surrounding white space is dropped before the shape test: " 2031-04-09 " gives "2031-04-09",
// while "2031-4-9" has 8 characters instead of 10 and fails.
Result<std::string> read_date(const Json& value, FixedText key) {
  if (const std::string* text = value.if_string()) {
    const std::string_view trimmed = trim_white_space(*text);
    if (has_shape(trimmed, "####-##-##")) return std::string(trimmed);
  }
  return fail(bad(key));
}

Result<std::string> read_clock_time(const Json* value) {
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  if (text != nullptr) {
    const std::string_view trimmed = trim_white_space(*text);
    // The shape test must run first, because the digit reads rely on it. "23:59" passes, "24:00"
    // fails as 24 is above 23, and "9:30" fails for its length.
    if (has_shape(trimmed, "##:##") && two_digits(trimmed, 0) <= 23 && two_digits(trimmed, 3) <= 59) {
      return std::string(trimmed);
    }
  }
  // Both times share this key, so the error does not tell "from" and "to" apart.
  return fail(bad(kTiming));
}

}  // namespace korvela::connectors::instantly::bodies

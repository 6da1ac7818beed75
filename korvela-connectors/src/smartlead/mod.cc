/*
 * Turns smartlead call inputs into checked request bodies and query texts, and the provider's
 * answers into small result objects, driven by two constant tables. Each hook looks its method up
 * in kMethods and runs the functions that row names; query_text uses kQueryTexts instead. The
 * expected path is input_check, then request_body and query_text for sending, then answer, and
 * last answer_is_empty on the object that answer built. The input check and the sending hooks call
 * the same readers and body builders, so a change to one of those changes both sides at once.
 * There is no mutable shared state.
 */
#include "korvela-connectors/src/smartlead/mod.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/text.h"
#include "korvela-connectors/src/smartlead/input.h"
#include "platform/text/decimal.h"

namespace korvela::connectors::smartlead {

namespace {

using catalog::IntegrationError;
using kit::HookOutcome;
using kit::kNotHandled;
using platform::Done;
using platform::fail;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;
using Ok = kit::ProviderHooks::Ok;
using Status = platform::Status<IntegrationError>;

constexpr std::string_view kProvider = "smartlead";
// The text of input_check's error for a method id without a row in kMethods, where other errors
// carry an input key.
constexpr std::string_view kUnknownOperation = "smartlead operation";

constexpr std::string_view kOffset = "offset";
constexpr std::string_view kLimit = "limit";
constexpr std::string_view kIncludeTags = "include_tags";
// Both bounds are inclusive and hold only for a limit that was given: 0 and 101 fail, 1 and 100
// pass.
constexpr std::uint64_t kSmallestLimit = 1;
constexpr std::uint64_t kLargestLimit = 100;

// The filters of a campaign's lead list, by input key (email_status is sent as
// "emailStatus", but errors name the input).
constexpr std::string_view kLeadFilters[] = {
    "status", "email_status", "lead_category_id", "created_at_gt", "last_sent_time_gt", "event_time_gt",
};
constexpr std::size_t kMostFilterBytes = 64;

// Named arrays rather than inline lists, because the spans in the method table only point at their
// elements and need storage that lasts as long as the table.
constexpr std::string_view kCampaignOnly[] = {input::kCampaignId};
constexpr std::string_view kCampaignAndLead[] = {input::kCampaignId, input::kLeadId};

// ---- Input checks ----

bool is_filter_byte(char c) {
  // Spelled out as ASCII ranges, so the result depends neither on the locale nor on the sign of
  // char. A time such as 2024-01-31T10:00:00+02:00 passes; a space, comma, slash or percent sign
  // does not.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.' || c == ':' || c == '_';
}

// A lead filter's text, judged and sent as it stands: a JSON integer's plain
// digits, or a trimmed text of at most kMostFilterBytes date, id or choice
// characters (choices are the provider's to judge); none when absent, null or
// blank. BadValue naming the filter otherwise.
input::Read<std::optional<std::string>> read_filter_text(const Value& input, std::string_view filter) {
  const Value* value = input.get(filter);
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  std::string text;
  if (const platform::json::Number* number = value->if_number()) {
    // A fraction is refused here, although the dot is a permitted filter byte: 1.5 as a JSON
    // number fails, while the text "1.5" passes.
    if (!number->is_integer()) return fail(IntegrationError::bad_value(filter));
    text = number->compact();
  } else if (const std::string* written = value->if_string()) {
    text = trim_white_space(*written);
  } else {
    return fail(IntegrationError::bad_value(filter));
  }
  // The size is taken after trimming, so outer white space does not count towards the limit, but a
  // space inside the text fails. An empty text passes this test, since all_of holds for an empty
  // range, and is sorted out below.
  if (text.size() > kMostFilterBytes || !std::all_of(text.begin(), text.end(), is_filter_byte)) {
    return fail(IntegrationError::bad_value(filter));
  }
  // A blank text ends up the same as an absent filter: no error and nothing to send.
  if (text.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(text));
}

// A whole number of read_integer in plain digits; none when absent, null or blank.
input::Read<std::optional<std::string>> read_integer_text(const Value& input, std::string_view key) {
  auto whole = input::read_integer(input, key);
  if (!whole) return fail(std::move(whole).error());
  if (!*whole) return std::optional<std::string>();
  // The number is written afresh instead of passing the input text on, so " +25 " is read as 25
  // and sent as "25".
  return std::optional<std::string>(platform::text::decimal(**whole));
}

Status check_lead_lookup(const Value& input) {
  // Only success or failure counts here; the trimmed address is dropped, and since this method has
  // no body builder, the request takes its email from the declared field.
  if (auto email = input::read_email(input); !email) return fail(std::move(email).error());
  return Done{};
}

Status check_lead_list(const Value& input) {
  // Offset, limit and then the filters in array order: with several bad inputs, the error names
  // the first one in this sequence.
  if (auto offset = input::read_integer(input, kOffset); !offset) return fail(std::move(offset).error());
  auto limit = input::read_integer(input, kLimit);
  if (!limit) return fail(std::move(limit).error());
  // The first test keeps an absent limit from being dereferenced and lets it pass without a range
  // check.
  if (*limit && (**limit < kSmallestLimit || **limit > kLargestLimit)) {
    return fail(IntegrationError::bad_value(kLimit));
  }
  for (std::string_view filter : kLeadFilters) {
    // This is the reader that kQueryTexts names for the same filters. Using another one here would
    // let the check accept a text that query_text then refuses or sends differently.
    if (auto text = read_filter_text(input, filter); !text) return fail(std::move(text).error());
  }
  return Done{};
}

Status check_campaign_list(const Value& input) {
  if (auto client = input::read_integer(input, input::kClientId); !client) return fail(std::move(client).error());
  const Value* tags = input.get(kIncludeTags);
  // Only a JSON boolean, null or absence is accepted; the text "true" fails, unlike client_id,
  // which may be a number or a text.
  if (tags != nullptr && !tags->is_null() && !tags->is_bool()) return fail(IntegrationError::bad_value(kIncludeTags));
  return Done{};
}

// ---- Bodies ----

input::Read<Value> campaign_status_body(const Value& input) {
  auto status = input::read_campaign_status(input);
  if (!status) return fail(std::move(status).error());
  Object body;
  // The body holds the mapped word, not the input's: a status of " active " is sent as "START".
  body.append_new(std::string(input::kStatus), make_json_string(*status));
  return Value(std::move(body));
}

// The call is first wrapped into the shape of a leads call, so one lead passes the same limits and
// gives the same errors as a list of leads. The wrapped input is a temporary that lives until the
// body has been built.
input::Read<Value> single_lead_body(const Value& input) { return input::build_leads_body(input::read_lead(input)); }

// ---- Answers ----
//
// Each copy rule fills one member of the result from a member of the source (the
// answer, or an object inside it), and only when the result has no member of that
// name yet: a member written earlier keeps its value and its place.

bool is_filled_text(const Value& value) {
  // Only the empty text is rejected; nothing is trimmed, so a text of spaces counts as filled and
  // is copied.
  const std::string* text = value.if_string();
  return text != nullptr && !text->empty();
}
// Ids may arrive as numbers or as texts, and a copy keeps the kind it came in: 7 stays 7 and "7"
// stays "7".
bool is_scalar(const Value& value) { return is_filled_text(value) || value.is_number(); }
bool is_bool(const Value& value) { return value.is_bool(); }
bool is_number(const Value& value) { return value.is_number(); }
bool is_array(const Value& value) { return value.is_array(); }
bool is_object_or_array(const Value& value) { return value.is_object() || value.is_array(); }

// Fills `name` with a copy of the value, when there is one that `accepts` takes.
void copy_when(Object& result, const Value* value, std::string_view name, bool (*accepts)(const Value&)) {
  // A missing or unaccepted value leaves the name free, so a later call may still fill it from
  // another source. This makes the order of the copy calls in each answer function its order of
  // preference.
  if (value != nullptr && accepts(*value) && !result.contains(name)) {
    result.append_new(std::string(name), copy_json_value(*value));
  }
}

void copy_text(Object& result, const Value& source, std::string_view name) {
  copy_when(result, source.get(name), name, &is_filled_text);
}
void copy_scalar(Object& result, const Value& source, std::string_view from, std::string_view to) {
  copy_when(result, source.get(from), to, &is_scalar);
}
void copy_bool(Object& result, const Value& source, std::string_view name) {
  copy_when(result, source.get(name), name, &is_bool);
}
void copy_number(Object& result, const Value& source, std::string_view name) {
  copy_when(result, source.get(name), name, &is_number);
}
void copy_array(Object& result, const Value& source, std::string_view name) {
  copy_when(result, source.get(name), name, &is_array);
}

// The provider's "ok" flag stands for "success" where that is missing.
void read_success(Object& result, const Value& answer) { copy_when(result, answer.get("ok"), "success", &is_bool); }

// A list method's items: the named member when it is an array, else the whole
// answer when that is one.
void copy_list(Object& result, const Value& answer, std::string_view member, std::string_view name) {
  const Value* list = answer.get(member);
  // For an object without a usable list this points at the object itself, which copy_when then
  // rejects, so the result gets no list member. An answer that is a bare array is taken whole.
  if (list == nullptr || !list->is_array()) list = &answer;
  copy_when(result, list, name, &is_array);
}

bool is_true(const Value* value) {
  // Only the JSON boolean true counts; the text "true" and the number 1 do not.
  const bool* flag = value != nullptr ? value->if_bool() : nullptr;
  return flag != nullptr && *flag;
}

// The text fields of a found lead, in result order.
constexpr std::string_view kLookupTexts[] = {
    "email",    "first_name",       "last_name",   "company_name", "phone_number", "website",
    "location", "linkedin_profile", "company_url", "created_at",
};

void answer_lead_lookup(Object& result, const Value& answer) {
  copy_scalar(result, answer, "id", "lead_id");
  for (std::string_view name : kLookupTexts) copy_text(result, answer, name);
  copy_bool(result, answer, "is_unsubscribed");
  // Both containers are accepted here, even an empty one; a text or a null is left out of the
  // result.
  copy_when(result, answer.get(input::kCustomFields), input::kCustomFields, &is_object_or_array);
  copy_array(result, answer, "lead_campaign_data");
}

void answer_lead_update(Object& result, const Value& answer) {
  copy_scalar(result, answer, "id", "lead_id");
  copy_text(result, answer, "email");
  copy_bool(result, answer, "success");
  copy_text(result, answer, "message");
  // Either flag is enough, so "ok" true gives "updated" even beside "success" false. The
  // provider's own "status" is never copied, which lets empty_lead_update rely on this word being
  // set here.
  if ((is_true(answer.get("ok")) || is_true(answer.get("success"))) && !result.contains("status")) {
    result.append_new("status", Value("updated"));
  }
}

void answer_lead_remove(Object& result, const Value& answer) {
  copy_bool(result, answer, "success");
  // Must follow the copy of "success", which takes precedence: {"success": false, "ok": true}
  // stays false and the result counts as empty. If "success" is no boolean, "ok" fills the gap.
  read_success(result, answer);
  copy_text(result, answer, "message");
}

void answer_client_list(Object& result, const Value& answer) { copy_list(result, answer, "data", "clients"); }

void answer_lead_category_list(Object& result, const Value& answer) {
  copy_list(result, answer, "data", "categories");
}

void answer_campaign_list(Object& result, const Value& answer) {
  copy_list(result, answer, "campaigns", "campaigns");
}

// A nested "campaign" object is read first; its members win over the top level's.
void answer_campaign_create(Object& result, const Value& answer) {
  if (const Value* campaign = answer.get("campaign")) {
    copy_scalar(result, *campaign, "id", "campaign_id");
    copy_text(result, *campaign, "name");
    copy_text(result, *campaign, "status");
  }
  // From here the top level fills only what the nested object left open: {"campaign": {"id": 7},
  // "id": 9, "name": "A"} gives campaign_id 7 and name "A".
  copy_scalar(result, answer, "id", "campaign_id");
  copy_text(result, answer, "name");
  copy_text(result, answer, "status");
  copy_text(result, answer, "created_at");
}

void answer_campaign_set_status(Object& result, const Value& answer) {
  // Unlike in answer_campaign_create, the campaign id is taken from the nested object alone; a
  // top-level "id" is not read.
  if (const Value* campaign = answer.get("campaign")) {
    copy_scalar(result, *campaign, "id", "campaign_id");
    copy_text(result, *campaign, "status");
  }
  copy_text(result, answer, "status");
  copy_bool(result, answer, "success");
  copy_text(result, answer, "message");
}

void answer_leads_add(Object& result, const Value& answer) {
  copy_bool(result, answer, "success");
  // Counts must be JSON numbers; a text such as "3" is dropped, and empty_leads_add then sees no
  // count.
  copy_number(result, answer, "added_count");
  copy_number(result, answer, "skipped_count");
  copy_array(result, answer, "lead_ids");
}

void answer_lead_update_category(Object& result, const Value& answer) {
  copy_bool(result, answer, "success");
  copy_text(result, answer, "message");
  copy_scalar(result, answer, input::kCategoryId, input::kCategoryId);
  copy_bool(result, answer, input::kPauseLead);
}

// "total_leads" is read only when the answer has no "total" at all.
void answer_lead_status_in_campaign(Object& result, const Value& answer) {
  const Value* total = answer.get("total");
  copy_when(result, total != nullptr ? total : answer.get("total_leads"), "total", &is_number);
  const Value* leads = answer.get("leads");
  // Looser than the rule for the total: a "leads" member that is present but no array still gives
  // way to "data", whereas a "total" of the wrong kind blocks "total_leads".
  copy_when(result, leads != nullptr && leads->is_array() ? leads : answer.get("data"), "leads", &is_array);
}

// ---- Empty tests, on the result object that answer gives ----

bool has_member(const Value& result, std::string_view name) { return result.get(name) != nullptr; }

// A JSON number written with digits alone, within 64 bits unsigned, above 0: 2.0,
// 1e3 and -0 are not.
bool is_whole_above_zero(const Value* value) {
  const platform::json::Number* number = value != nullptr ? value->if_number() : nullptr;
  if (number == nullptr || number->form() != platform::json::Number::Form::unsigned_integer) return false;
  const std::optional<std::uint64_t> whole = number->as_u64();
  return whole && *whole > 0;
}

bool is_filled_array(const Value* value) {
  const Array* items = value != nullptr ? value->if_array() : nullptr;
  return items != nullptr && !items->empty();
}

// One of the two is enough for a found lead. As copy_text drops empty texts, an answer of
// {"email": ""} without an id leaves neither and counts as empty.
bool empty_lead_lookup(const Value& result) { return !has_member(result, "email") && !has_member(result, "lead_id"); }

bool empty_lead_update(const Value& result) {
  const Value* status = result.get("status");
  const bool updated = status != nullptr && status->if_string() != nullptr && *status->if_string() == "updated";
  return !updated && !has_member(result, "lead_id");
}

// A missing flag counts like false, so a result holding only a message is empty.
bool empty_without_success(const Value& result) { return !is_true(result.get("success")); }

bool empty_without_list(const Value& result) {
  const Object* members = result.if_object();
  // Looks for an array under any name, so it serves both "clients" and "categories"; "provider"
  // and "operation" are texts and do not match. A list without elements still counts as an answer:
  // {"clients": []} is not empty.
  return members == nullptr || std::none_of(members->begin(), members->end(), [](const platform::json::Member& m) {
           return m.value.is_array();
         });
}

// Presence decides, not length: a "campaigns" list without elements is not an empty result.
bool empty_campaign_list(const Value& result) { return !has_member(result, "campaigns"); }

bool empty_campaign_create(const Value& result) { return !has_member(result, "campaign_id"); }

bool empty_campaign_set_status(const Value& result) {
  return !has_member(result, "status") && !is_true(result.get("success"));
}

bool empty_leads_add(const Value& result) {
  // Skipped leads do not count: added_count 0 with skipped_count 5 and no lead_ids is empty. A
  // non-empty lead_ids is enough when the count is missing or 0.
  return !result.is_object() ||
         (!is_whole_above_zero(result.get("added_count")) && !is_filled_array(result.get("lead_ids")));
}

bool empty_lead_status_in_campaign(const Value& result) {
  return !result.is_object() ||
         (!is_whole_above_zero(result.get("total")) && !is_filled_array(result.get("leads")));
}

// ---- The methods ----

struct MethodRules {
  std::string_view method;
  // Read with read_id_text before anything else, in order.
  std::span<const std::string_view> ids;
  // The method's own checks of its input, after the ids; none for the write methods.
  Status (*check)(const Value& input);
  // The request body, built by the input check too; none for the methods whose
  // query and path come from their declared fields.
  input::Read<Value> (*body)(const Value& input);
  // Runs on a result that already holds "provider" and "operation", and adds to it through the
  // copy rules.
  void (*answer)(Object& result, const Value& answer);
  // Reads the names that the answer function wrote, such as lead_id, not the provider's, such as
  // id; the two functions of a row must change together.
  bool (*is_empty)(const Value& result);
};

// In declaration order.
constexpr MethodRules kMethods[] = {
    {"lead_lookup", {}, &check_lead_lookup, nullptr, &answer_lead_lookup, &empty_lead_lookup},
    {"lead_status_in_campaign", kCampaignOnly, &check_lead_list, nullptr, &answer_lead_status_in_campaign,
     &empty_lead_status_in_campaign},
    {"campaign_list", {}, &check_campaign_list, nullptr, &answer_campaign_list, &empty_campaign_list},
    {"campaign_create", {}, nullptr, &input::build_campaign_body, &answer_campaign_create, &empty_campaign_create},
    {"campaign_set_status", kCampaignOnly, nullptr, &campaign_status_body, &answer_campaign_set_status,
     &empty_campaign_set_status},
    {"leads_add_to_campaign", kCampaignOnly, nullptr, &input::build_leads_body, &answer_leads_add, &empty_leads_add},
    {"lead_add_to_campaign", kCampaignOnly, nullptr, &single_lead_body, &answer_leads_add, &empty_leads_add},
    {"lead_update", kCampaignAndLead, nullptr, &input::build_lead_update_body, &answer_lead_update,
     &empty_lead_update},
    {"lead_update_category", kCampaignAndLead, nullptr, &input::build_category_body, &answer_lead_update_category,
     &empty_without_success},
    {"lead_remove", kCampaignAndLead, nullptr, nullptr, &answer_lead_remove, &empty_without_success},
    {"client_list", {}, nullptr, nullptr, &answer_client_list, &empty_without_list},
    {"lead_category_list", {}, nullptr, nullptr, &answer_lead_category_list, &empty_without_list},
};

const MethodRules* find_rules(std::string_view method) {
  for (const MethodRules& rules : kMethods) {
    // Method ids match exactly, letter case included. For an unknown id the callers differ:
    // input_check returns an error, the other hooks kNotHandled.
    if (rules.method == method) return &rules;
  }
  return nullptr;
}

// The query fields whose values the input check reads otherwise than their
// declared kinds would (a number in a text field, an integer above the signed
// range), so the text it judged is the one sent.
struct QueryTextRule {
  std::string_view method;
  std::span<const std::string_view> inputs;
  // Has to be the reader that the method's check applies to the same inputs, or the text sent
  // could differ from the one checked.
  input::Read<std::optional<std::string>> (*read)(const Value& input, std::string_view key);
};

constexpr std::string_view kOffsetAndLimit[] = {kOffset, kLimit};
constexpr std::string_view kClientOnly[] = {input::kClientId};

// One method may have several rows, because its inputs need different readers: offset and limit
// are numbers, the filters are free texts.
constexpr QueryTextRule kQueryTexts[] = {
    {"lead_status_in_campaign", kOffsetAndLimit, &read_integer_text},
    {"lead_status_in_campaign", kLeadFilters, &read_filter_text},
    {"campaign_list", kClientOnly, &read_integer_text},
};

const QueryTextRule* find_query_text_rule(std::string_view method, std::string_view key) {
  for (const QueryTextRule& rule : kQueryTexts) {
    // Both method and key must match, so a filter key passes over the offset and limit row and is
    // found in the next. Keys are input names: "email_status" matches, "emailStatus" does not.
    if (rule.method == method && std::find(rule.inputs.begin(), rule.inputs.end(), key) != rule.inputs.end()) {
      return &rule;
    }
  }
  return nullptr;
}

}  // namespace

HookOutcome<Ok> input_check(std::string_view method, const Value& input) {
  const MethodRules* rules = find_rules(method);
  if (rules == nullptr) return IntegrationError::bad_value(kUnknownOperation);
  // Ids come first, so a call with a bad campaign_id and a bad body reports campaign_id. Each id's
  // text is dropped; only its error matters here.
  for (std::string_view key : rules->ids) {
    if (auto id = input::read_id_text(input, key); !id) return std::move(id).error();
  }
  if (rules->check != nullptr) {
    if (auto checked = rules->check(input); !checked) return std::move(checked).error();
  }
  // Independent of the step above, though no row sets both: a method has its own check, a body
  // builder, or neither, as lead_remove does.
  if (rules->body != nullptr) {
    if (auto body = rules->body(input); !body) return std::move(body).error();
  }
  return Ok{};
}

HookOutcome<Value> request_body(std::string_view method, const Value& input) {
  const MethodRules* rules = find_rules(method);
  // An unknown method and a method without a body give the same reply; only input_check tells them
  // apart.
  if (rules == nullptr || rules->body == nullptr) return kNotHandled;
  auto body = rules->body(input);
  if (!body) return std::move(body).error();
  return std::move(body).value();
}

HookOutcome<std::string> query_text(std::string_view method, const kit::RequestField& field, const Value& input) {
  // The field is looked up by its input key, not by the name it is sent under.
  const QueryTextRule* rule = find_query_text_rule(method, field.input);
  if (rule == nullptr) return kNotHandled;
  auto text = rule->read(input, field.input);
  if (!text) return std::move(text).error();
  // No text is not an error: a blank offset, for example, is handed back as unhandled rather than
  // sent as an empty text.
  if (!*text) return kNotHandled;
  return std::move(**text);
}

HookOutcome<Value> answer(std::string_view method, const Value& answer) {
  const MethodRules* rules = find_rules(method);
  if (rules == nullptr) return kNotHandled;
  Object result;
  // Written before the method's own members, so these two lead the object and copy_when cannot
  // replace them.
  result.append_new("provider", make_json_string(kProvider));
  result.append_new("operation", make_json_string(method));
  // The first "answer" is the row's function pointer; the second is the parameter, which hides the
  // hook's own name inside this body.
  rules->answer(result, answer);
  return Value(std::move(result));
}

HookOutcome<bool> answer_is_empty(std::string_view method, const Value& result) {
  const MethodRules* rules = find_rules(method);
  if (rules == nullptr) return kNotHandled;
  // Expects the object that the answer hook built for the same method. A raw provider answer
  // misleads it: {"id": 7} from a lookup has no lead_id and would count as empty.
  return rules->is_empty(result);
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.input_check = &input_check;
  hooks.request_body = &request_body;
  hooks.query_text = &query_text;
  hooks.answer = &answer;
  hooks.answer_is_empty = &answer_is_empty;
}

}  // namespace korvela::connectors::smartlead

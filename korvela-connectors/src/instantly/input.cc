/*
 * Turns a loosely typed call input into the JSON body of a request and, separately, checks such an
 * input. build_body and check_fields look the method id up in two constant tables and hand the
 * input to the function in the matching row. Those functions share the small readers, which also
 * accept numbers and flags written as strings, and the put_ helpers, which copy what was read into
 * the body. Some rules that span several keys, such as a campaign or a list for leads_bulk_add,
 * sit in the checks alone, so building a body does not replace checking. No state is kept between
 * calls.
 */
#include "korvela-connectors/src/instantly/input.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/instantly/bodies.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/number.h"
#include "platform/text/decimal.h"

namespace korvela::connectors::instantly::input {

namespace {

using catalog::FixedText;
using platform::Done;
using platform::fail;
using platform::json::Array;
using platform::json::Number;
using platform::json::Object;

constexpr FixedText kEmail = "email";
constexpr FixedText kLimit = "limit";
constexpr FixedText kCursor = "cursor";
constexpr FixedText kStartingAfter = "starting_after";
constexpr FixedText kInterestStatus = "lt_interest_status";
constexpr FixedText kCustomVariables = "custom_variables";
constexpr FixedText kEnrichmentStatus = "enrichment_status";
constexpr FixedText kEsgCode = "esg_code";
constexpr FixedText kCampaignId = "campaign_id";
constexpr FixedText kCampaign = "campaign";
constexpr FixedText kListId = "list_id";
constexpr FixedText kLeadId = "lead_id";
constexpr FixedText kLeads = "leads";
constexpr FixedText kName = "name";
constexpr FixedText kCampaignSchedule = "campaign_schedule";
constexpr FixedText kStatus = "status";
constexpr FixedText kExcludeStatus = "exclude_status";
constexpr FixedText kIncludeAiCampaigns = "include_ai_sales_agent_campaigns";

constexpr std::uint64_t kLargestPageSize = 100;
constexpr std::int64_t kLargestInterestStatus = 4;
constexpr std::size_t kCustomVariableCount = 100;
constexpr std::size_t kCustomVariableNameBytes = 64;
constexpr std::size_t kCustomVariableTextBytes = 4096;
constexpr std::size_t kIdBytes = 128;
constexpr std::size_t kLeadFindListSize = 100;

// A value under one of these keys that is blank or no string is left out of the body without an
// error, because put_texts cannot fail. The flag and list keys below do report a bad value.
constexpr std::array<std::string_view, 5> kLeadFindTexts = {"search", "filter", "campaign", "list_id", "smart_view_id"};
constexpr std::array<std::string_view, 4> kLeadFindFlags = {"in_campaign", "in_list", "is_website_visitor",
                                                            "distinct_contacts"};
constexpr std::array<std::string_view, 4> kLeadFindLists = {"ids", "excluded_ids", "contacts", "organization_user_ids"};
// The codes are texts, not numbers: the string " 1 " is trimmed and sent as "1", while a JSON
// number 1 reads as no text and is left out.
constexpr std::array<std::string_view, 7> kEsgCodes = {"0", "1", "2", "3", "4", "all", "none"};

constexpr std::array<std::string_view, 9> kLeadUpdateTexts = {
    "first_name", "last_name",       "company_name",  "job_title",   "phone",
    "website",    "personalization", "pl_value_lead", "assigned_to",
};

constexpr std::array<std::string_view, 3> kBulkTexts = {"list_id", "blocklist_id", "assigned_to"};
constexpr std::array<std::string_view, 4> kBulkFlags = {"verify_leads_on_import", "skip_if_in_workspace",
                                                        "skip_if_in_campaign", "skip_if_in_list"};

constexpr std::array<std::string_view, 5> kSettingNumbers = {"pl_value", "email_gap", "random_wait_max", "daily_limit",
                                                             "daily_max_leads"};
constexpr std::array<std::string_view, 13> kCampaignFlags = {
    "is_evergreen",           "text_only",        "first_email_text_only",     "stop_on_reply",
    "link_tracking",          "open_tracking",    "stop_on_auto_reply",        "prioritize_new_leads",
    "match_lead_esp",         "stop_for_company", "insert_unsubscribe_header", "allow_risky_contacts",
    "disable_bounce_protect",
};

Error bad(FixedText key) { return Error::bad_value(key); }

// Plain ASCII ranges keep the result independent of the locale, and bytes of multi-byte UTF-8
// characters fall outside them.
bool is_id_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// True for an empty text too, so a caller has to rule out blank texts first, as check_list does by
// taking its text from read_cursor.
bool is_id_text(std::string_view text) { return std::all_of(text.begin(), text.end(), is_id_character); }

// A number written as a signed decimal integer, or a string whose trimmed text is
// one; a fraction or an exponent is no integer, even when the value is whole.
std::optional<std::int64_t> read_integer(const Json& value) {
  // The test works on the digits as written, not on a converted value, so 3 is taken and 3.0 is
  // not.
  if (const Number* number = value.if_number()) return read_i64_text(number->written());
  if (const std::string* text = value.if_string()) return read_i64_text(trim_white_space(*text));
  return std::nullopt;
}

bool is_custom_variable(const platform::json::Member& member) {
  // Sizes are in bytes, so a name of 64 characters with one accented letter in UTF-8 is already
  // too long. Control characters are refused in names but not in text values.
  if (member.key.empty() || member.key.size() > kCustomVariableNameBytes || has_control_character(member.key)) {
    return false;
  }
  if (const std::string* text = member.value.if_string()) return text->size() <= kCustomVariableTextBytes;
  // Arrays and objects end here as false, which keeps the variables one level deep.
  return member.value.is_null() || member.value.is_bool() || member.value.is_number();
}

// A campaign setting: a number, or a string whose trimmed text is a decimal
// number, finite as a double and sent as the JSON number made from that double,
// so that a whole value carries its ".0".
std::optional<Number> read_setting_number(const Json& value) {
  // Stays empty for null, booleans, arrays and objects, which makes the caller report the key. For
  // example " 30 " is read as 30 and goes out as 30.0.
  std::optional<double> read;
  if (const Number* number = value.if_number()) {
    read = number->as_double();
  } else if (const std::string* text = value.if_string()) {
    read = platform::text::read_decimal_double(trim_white_space(*text));
  }
  if (!read) return std::nullopt;
  return Number::of_double(*read);
}

// For checks that need just the presence of a text: the text is dropped and the kit's own error is
// passed on unchanged.
Status check_required_text(const Json& input, FixedText key) {
  auto text = kit::required_text_input(input, key);
  if (!text) return fail(std::move(text).error());
  return Done{};
}

// Bodies by method id.

Result<Json> verify_email_body(const Json& input) {
  auto email = kit::required_text_input(input, kEmail);
  if (!email) return fail(std::move(email).error());
  Object body;
  put_text(body, kEmail, *email);
  return Json(std::move(body));
}

// The steps run in a fixed order that decides which key is reported when several are wrong: flags,
// lists, enrichment status, code, limit. This function is also the check of lead_find, so a rule
// added here applies to both.
Result<Json> lead_find_body(const Json& input) {
  Object body;
  put_texts(body, kLeadFindTexts, input);
  if (auto flags = put_bools(body, kLeadFindFlags, input); !flags) return fail(std::move(flags).error());
  for (FixedText key : kLeadFindLists) {
    const Json* value = input.get(key);
    // A null list counts as absent, whereas a null flag has already failed in put_bools. An empty
    // array is not absent: it falls below the minimum of 1 and fails.
    if (value == nullptr || value->is_null()) continue;
    std::optional<Array> texts = read_text_list(*value, 1, kLeadFindListSize);
    if (!texts) return fail(bad(key));
    body.set(std::string(key), Json(std::move(*texts)));
  }
  if (const Json* value = input.get(kEnrichmentStatus); value != nullptr && !value->is_null()) {
    auto status = read_allowed_integer(*value, kLeadEnrichmentStatuses, kEnrichmentStatus);
    if (!status) return fail(std::move(status).error());
    body.set(std::string(kEnrichmentStatus), std::move(*status));
  }
  if (std::optional<std::string_view> code = read_text(input, kEsgCode)) {
    // The code was trimmed by read_text before this comparison, and the same trimmed text is what
    // gets sent.
    if (std::find(kEsgCodes.begin(), kEsgCodes.end(), *code) == kEsgCodes.end()) return fail(bad(kEsgCode));
    put_text(body, kEsgCode, code);
  }
  auto limit = read_limit(input);
  if (!limit) return fail(std::move(limit).error());
  // The first star opens the Result, the second the optional inside it. An absent limit is a
  // success without a value and adds no member.
  if (*limit) body.set(std::string(kLimit), Json(**limit));
  // The cursor goes out under one key whichever of the two input keys carried it; "cursor" wins
  // when both hold a text.
  put_text(body, kStartingAfter, read_cursor(input));
  return Json(std::move(body));
}

Result<Json> lead_update_body(const Json& input) {
  Object body;
  // The lead's id is not part of the body. A blank text is skipped, so the request carries no
  // empty value for that field.
  put_texts(body, kLeadUpdateTexts, input);
  if (auto extras = put_status_and_variables(body, input); !extras) return fail(std::move(extras).error());
  return Json(std::move(body));
}

Result<Json> leads_bulk_add_body(const Json& input) {
  Object body;
  // An id given as "campaign" is sent as "campaign_id" too. That a campaign excludes a list is not
  // tested here but in check_leads_bulk_add.
  put_text(body, kCampaignId, read_campaign_id(input));
  put_texts(body, kBulkTexts, input);
  if (auto flags = put_bools(body, kBulkFlags, input); !flags) return fail(std::move(flags).error());
  auto leads = bodies::read_leads(input);
  if (!leads) return fail(std::move(leads).error());
  body.set(std::string(kLeads), Json(std::move(*leads)));
  return Json(std::move(body));
}

// The name, the settings, the flags and the schedule; the rest is the campaign
// body's.
Result<Json> campaign_create_body(const Json& input) {
  // Order matters for errors: the name is judged first, then the settings in table order, the
  // flags, the schedule and last the parts that build_campaign_body adds.
  auto name = kit::required_text_input(input, kName);
  if (!name) return fail(std::move(name).error());
  Object body;
  put_text(body, kName, *name);
  for (FixedText key : kSettingNumbers) {
    const Json* value = input.get(key);
    // Only a missing key is skipped. A null reaches read_setting_number, gives no number and
    // fails, unlike the null lists of lead_find.
    if (value == nullptr) continue;
    std::optional<Number> number = read_setting_number(*value);
    if (!number) return fail(bad(key));
    body.set(std::string(key), Json(std::move(*number)));
  }
  if (auto flags = put_bools(body, kCampaignFlags, input); !flags) return fail(std::move(flags).error());
  auto schedule = bodies::build_campaign_schedule(input);
  if (!schedule) return fail(std::move(schedule).error());
  body.set(std::string(kCampaignSchedule), std::move(*schedule));
  // Writes straight into the body under construction. If it fails, the members already set are
  // dropped together with the local body, so the caller sees just the error.
  if (auto rest = bodies::build_campaign_body(input, body); !rest) return fail(std::move(rest).error());
  return Json(std::move(body));
}

// The campaign is named by the path.
Result<Json> empty_body(const Json&) { return Json(Object()); }

// One row per method that has a body. Plain function pointers keep the table constant, with
// nothing to set up at start.
struct MethodBody {
  std::string_view method;
  Result<Json> (*build)(const Json& input);
};

// The array size has to equal the number of rows. A larger size would compile and leave rows with
// an empty method name and a null builder, which build_body would call for an empty method id.
constexpr std::array<MethodBody, 8> kMethodBodies = {{
    {"verify_email", &verify_email_body},
    {"lead_find", &lead_find_body},
    {"lead_add_to_campaign", &bodies::build_lead_body},
    {"leads_bulk_add", &leads_bulk_add_body},
    {"lead_update", &lead_update_body},
    {"campaign_create", &campaign_create_body},
    {"campaign_activate", &empty_body},
    {"campaign_pause", &empty_body},
}};

// Checks by method id.

template <Result<Json> (*Build)(const Json&)>
Status check_by_building(const Json& input) {
  // The builder is a template argument, not a parameter, so each instance has the plain signature
  // that MethodCheck stores. The body is thrown away, and build_body makes it anew when it is
  // called.
  auto body = Build(input);
  if (!body) return fail(std::move(body).error());
  return Done{};
}

Status check_verify_email(const Json& input) { return check_required_text(input, kEmail); }

// Exactly one of a campaign and a list, then the leads.
Status check_leads_bulk_add(const Json& input) {
  // Comparing the two presence flags catches both bad cases at once: neither given (false ==
  // false) and both given (true == true). With "campaign" set and "list_id" blank it is true
  // against false, which passes. The error names "campaign_id" in either case.
  if (read_campaign_id(input).has_value() == read_text(input, kListId).has_value()) return fail(bad(kCampaignId));
  auto leads = bodies::read_leads(input);
  if (!leads) return fail(std::move(leads).error());
  return Done{};
}

Status check_lead_update(const Json& input) {
  // The id comes first, so a missing id is reported ahead of a bad status or bad variables.
  if (auto id = check_required_text(input, kLeadId); !id) return id;
  // Takes the converted values and is then discarded; only the outcome counts. The texts of
  // lead_update_body need no check, since reading them cannot fail.
  Object dropped;
  return put_status_and_variables(dropped, input);
}

// The same checks for every list method, whatever inputs it declares.
Status check_list(const Json& input) {
  const std::optional<std::string_view> cursor = read_text(input, kCursor);
  const std::optional<std::string_view> starting_after = read_text(input, kStartingAfter);
  // Both cursor keys may be given as long as their trimmed texts agree. Past this line the text
  // from read_cursor therefore stands for both.
  if (cursor && starting_after && *cursor != *starting_after) return fail(bad(kStartingAfter));
  if (auto limit = read_limit(input); !limit) return fail(std::move(limit).error());
  if (std::optional<std::string_view> page = read_cursor(input); page && !is_id_text(*page)) {
    return fail(bad(kStartingAfter));
  }
  for (FixedText key : {kStatus, kExcludeStatus}) {
    const Json* value = input.get(key);
    // Null is skipped here because read_allowed_integer would refuse it, so a null status passes
    // as if it were absent.
    if (value == nullptr || value->is_null()) continue;
    if (auto status = read_allowed_integer(*value, kCampaignStatuses, key); !status) {
      return fail(std::move(status).error());
    }
  }
  // A null does fail here, as it is present but no flag. Nothing is converted for later use: the
  // values are judged and left in the input.
  if (const Json* include = input.get(kIncludeAiCampaigns); include != nullptr && !read_flag(*include)) {
    return fail(bad(kIncludeAiCampaigns));
  }
  return Done{};
}

// Accepts no "campaign" in place of "campaign_id", unlike the lead methods that go through
// read_campaign_id.
Status check_campaign_id(const Json& input) { return check_required_text(input, kCampaignId); }

struct MethodCheck {
  std::string_view method;
  Status (*check)(const Json& input);
};

// Also has rows for the list methods, which kMethodBodies lacks. As there, the size must match the
// rows, or a null check could be called.
constexpr std::array<MethodCheck, 11> kMethodChecks = {{
    {"verify_email", &check_verify_email},
    {"lead_find", &check_by_building<&lead_find_body>},
    {"lead_add_to_campaign", &bodies::check_lead},
    {"leads_bulk_add", &check_leads_bulk_add},
    {"lead_update", &check_lead_update},
    {"campaign_list", &check_list},
    {"campaign_create", &check_by_building<&campaign_create_body>},
    {"campaign_activate", &check_campaign_id},
    {"campaign_pause", &check_campaign_id},
    {"lead_lists_list", &check_list},
    {"tag_list", &check_list},
}};

}  // namespace

// The view points into the input's own string, so the input must outlive it and stay unchanged
// meanwhile.
std::optional<std::string_view> read_text(const Json& input, std::string_view key) {
  return kit::trimmed_text(input.get(key));
}

std::optional<std::string_view> read_campaign_id(const Json& input) {
  // The fallback applies whenever the first key yields no text, not just when it is missing: a
  // blank "campaign_id" beside "campaign": "c1" gives "c1".
  if (std::optional<std::string_view> id = read_text(input, kCampaignId)) return id;
  return read_text(input, kCampaign);
}

std::optional<std::string_view> read_cursor(const Json& input) {
  if (std::optional<std::string_view> cursor = read_text(input, kCursor)) return cursor;
  return read_text(input, kStartingAfter);
}

Result<std::optional<std::uint64_t>> read_limit(const Json& input) {
  const Json* value = input.get(kLimit);
  std::optional<std::uint64_t> size;
  if (value == nullptr) return size;
  if (const Number* number = value->if_number()) {
    size = read_u64_text(number->written());
  } else if (const std::string* text = value->if_string()) {
    size = read_u64_text(trim_white_space(*text));
  } else {
    // Null, booleans, arrays and objects count as no limit instead of failing, which sets this
    // reader apart from the others that return a Result.
    return size;
  }
  // Other types have returned by now, so an empty size means digits that could not be read. "+25"
  // gives 25; 0, 101 and 50.0 all end as an error.
  if (!size || *size == 0 || *size > kLargestPageSize) return fail(bad(kLimit));
  return size;
}

Result<Json> read_interest_status(const Json& value, FixedText key) {
  const std::optional<std::int64_t> status = read_integer(value);
  // The range test runs on the signed 64-bit value, so both bounds are inclusive: -4 and 4 pass,
  // -5 and 5 fail.
  if (!status || *status < -kLargestInterestStatus || *status > kLargestInterestStatus) return fail(bad(key));
  return Json(*status);
}

Result<Json> read_allowed_integer(const Json& value, std::span<const std::int64_t> allowed, FixedText key) {
  const std::optional<std::int64_t> integer = read_integer(value);
  if (!integer || std::find(allowed.begin(), allowed.end(), *integer) == allowed.end()) return fail(bad(key));
  return Json(*integer);
}

Result<Json> read_custom_variables(const Json& value, FixedText key) {
  const Object* variables = value.if_object();
  // An object without members passes. The limit on the count comes before the walk over the
  // members, so an oversized object is refused without looking at them.
  if (variables == nullptr || variables->size() > kCustomVariableCount ||
      !std::all_of(variables->begin(), variables->end(), is_custom_variable)) {
    return fail(bad(key));
  }
  return copy_json_value(value);
}

Status require_id(const Json& input, FixedText key) {
  auto text = kit::required_text_input(input, key);
  if (!text) return fail(std::move(text).error());
  // The allowed characters need no escaping in a URL path, and a slash or a dot cannot occur, so
  // the id stays a single path segment.
  if (text->size() > kIdBytes || !is_id_text(*text)) return fail(bad(key));
  return Done{};
}

std::optional<bool> read_flag(const Json& value) {
  if (const bool* flag = value.if_bool()) return *flag;
  const std::string* text = value.if_string();
  if (text == nullptr) return std::nullopt;
  const std::string_view trimmed = trim_white_space(*text);
  // Compared with case, so "True" and "1" are no flags, and neither is the number 1.
  if (trimmed == "true") return true;
  if (trimmed == "false") return false;
  return std::nullopt;
}

std::optional<Array> read_text_list(const Json& value, std::size_t min_size, std::size_t max_size) {
  const Array* elements = value.if_array();
  // Tested before reserving, so the memory set aside stays bounded by max_size.
  if (elements == nullptr || elements->size() < min_size || elements->size() > max_size) return std::nullopt;
  Array texts;
  texts.reserve(elements->size());
  for (const Json& element : *elements) {
    const std::optional<std::string_view> text = kit::trimmed_text(&element);
    // One blank or non-string element rejects the whole list; elements are not skipped, so the
    // result has as many entries as the input.
    if (!text) return std::nullopt;
    texts.push_back(make_json_string(*text));
  }
  return texts;
}

void put_text(Object& body, std::string_view key, std::optional<std::string_view> text) {
  if (text) body.set(std::string(key), make_json_string(*text));
}

Status put_bool(Object& body, FixedText key, const Json& input) {
  const Json* value = input.get(key);
  if (value == nullptr) return Done{};
  // The body gets a real JSON boolean even when the input held the string "true".
  const std::optional<bool> flag = read_flag(*value);
  if (!flag) return fail(bad(key));
  body.set(std::string(key), Json(*flag));
  return Done{};
}

void put_texts(Object& body, std::span<const std::string_view> keys, const Json& input) {
  for (std::string_view key : keys) put_text(body, key, read_text(input, key));
}

Status put_bools(Object& body, std::span<const std::string_view> keys, const Json& input) {
  for (FixedText key : keys) {
    // Flags set before the failing one stay in the body, so a caller must drop the body on
    // failure.
    if (auto put = put_bool(body, key, input); !put) return put;
  }
  return Done{};
}

Status put_status_and_variables(Object& body, const Json& source) {
  // A key that holds null still counts as present and fails in the reader. If the variables fail
  // after the status was set, the body keeps the status and has to be dropped.
  if (const Json* value = source.get(kInterestStatus)) {
    auto status = read_interest_status(*value, kInterestStatus);
    if (!status) return fail(std::move(status).error());
    body.set(std::string(kInterestStatus), std::move(*status));
  }
  if (const Json* value = source.get(kCustomVariables)) {
    auto variables = read_custom_variables(*value, kCustomVariables);
    if (!variables) return fail(std::move(variables).error());
    body.set(std::string(kCustomVariables), std::move(*variables));
  }
  return Done{};
}

Result<Json> build_body(std::string_view method, const Json& input) {
  for (const MethodBody& row : kMethodBodies) {
    if (row.method == method) return row.build(input);
  }
  // Reached for the list methods as well, since they have no body row; callers have to sort them
  // out beforehand.
  return fail(bad(kInstantlyOperation));
}

Status check_fields(std::string_view method, const Json& input) {
  for (const MethodCheck& row : kMethodChecks) {
    if (row.method == method) return row.check(input);
  }
  return fail(bad(kInstantlyOperation));
}

}  // namespace korvela::connectors::instantly::input

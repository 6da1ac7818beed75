/*
 * Connects the instantly methods to the connector kit through four hooks that fill_hooks installs:
 * checking an input, building a body, shaping a reply and telling whether the shaped result is a
 * miss. Each hook picks its behavior from tables keyed by method id, so a new method needs
 * matching rows in them and in the tables of input.cc. The miss tests read the result that
 * answer() produced, not the raw reply, and so depend on the member names written there. All
 * values are copied into new objects and no state is kept.
 */
#include "korvela-connectors/src/instantly/mod.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"

namespace korvela::connectors::instantly {

namespace {

using platform::Done;
using platform::json::Array;
using platform::json::Object;
using Fields = std::span<const std::string_view>;

constexpr std::string_view kProvider = "instantly";
// Written as the status when the reply has none, and looked for again by verification_unsettled,
// so both places must use the same text.
constexpr std::string_view kUnknown = "unknown";
constexpr std::string_view kPending = "pending";
constexpr std::size_t kItemLimit = 100;

// The field tables of the results.
constexpr std::array<std::string_view, 5> kCampaignFields = {"id", "name", "status", "timestamp_created",
                                                             "timestamp_updated"};
constexpr std::array<std::string_view, 10> kLeadFields = {
    "id",        "email", "first_name", "last_name", "company_name",
    "job_title", "phone", "campaign",   "list_id",   "timestamp_created",
};
constexpr std::array<std::string_view, 3> kTagFields = {"id", "label", "description"};
constexpr std::array<std::string_view, 3> kLeadListFields = {"id", "name", "timestamp_created"};
constexpr std::array<std::string_view, 3> kCreatedLeadFields = {"id", "index", "email"};

constexpr std::array<std::string_view, 10> kBulkCounters = {
    "status",        "total_sent",          "leads_uploaded",   "in_blocklist",          "duplicated_leads",
    "skipped_count", "invalid_email_count", "incomplete_count", "duplicate_email_count", "remaining_in_plan",
};

// These methods have no row among the body builders. One left out of this list would get a
// BadValue from build_body in place of "not handled".
constexpr std::array<std::string_view, 3> kListMethods = {"campaign_list", "lead_lists_list", "tag_list"};

struct PathId {
  std::string_view method;
  catalog::FixedText key;
};
// The ids that input_check holds to the stricter id shape, beyond being present.
constexpr std::array<PathId, 3> kPathIds = {{
    {"campaign_activate", "campaign_id"},
    {"campaign_pause", "campaign_id"},
    {"lead_update", "lead_id"},
}};

// A missing member and one that is no array both give null, so callers need a single test.
const Array* array_at(const Json& value, std::string_view key) {
  const Json* member = value.get(key);
  return member != nullptr ? member->if_array() : nullptr;
}

// The first elements of a list, each reduced to the table's fields.
Array reduced_items(const Array& items, Fields fields) {
  const std::size_t count = std::min(items.size(), kItemLimit);
  Array reduced;
  reduced.reserve(count);
  // Elements are reduced one for one and none is filtered out: of 250 items the first 100 are
  // kept, in their order.
  for (std::size_t i = 0; i < count; ++i) reduced.push_back(Json(copy_fields(items[i], fields)));
  return reduced;
}

void add_verification(const Json& answer, Fields, Object& result) {
  // This text is trimmed, while copy_text below copies the original. For " pending " the result
  // has "status": "pending", "retryable": true and "verification_status": " pending ".
  const std::string_view status = input::read_text(answer, "verification_status").value_or(kUnknown);
  result.set("status", make_json_string(status));
  copy_text(answer, "verification_status", result, "verification_status");
  // Just "pending" is marked as worth another try. "unknown" is not, although
  // verification_unsettled treats both as a miss.
  result.set("retryable", Json(status == kPending));
  copy_text(answer, "email", result, "email");
  copy_number(answer, "credits", result);
  copy_number(answer, "credits_used", result);
  // Copied whatever its type, null included, unlike the text and number copies above.
  if (const Json* catch_all = answer.get("catch_all")) result.set("catch_all", copy_json_value(*catch_all));
}

// "returned" counts every item; "items" keeps the first of them.
void add_list(const Json& answer, Fields fields, Object& result) {
  const Array* items = array_at(answer, "items");
  // Written even when the reply has no item array, as 0, because no_items_returned relies on it.
  // With 150 items "returned" is 150 and "items" holds 100.
  result.set("returned", Json(static_cast<std::uint64_t>(items != nullptr ? items->size() : 0)));
  result.set("items", Json(items != nullptr ? reduced_items(*items, fields) : Array()));
  copy_text(answer, "next_starting_after", result, "next_starting_after");
}

void add_bulk_counters(const Json& answer, Fields, Object& result) {
  // A number is copied as a number, anything else as a non-empty text; copy_text
  // adds nothing once copy_number has set the member.
  for (std::string_view counter : kBulkCounters) {
    copy_number(answer, counter, result);
    copy_text(answer, counter, result, counter);
  }
  copy_text(answer, "blocklist_used", result, "blocklist_used");
  // Without such an array neither member appears, whereas add_list writes an empty array.
  if (const Array* created = array_at(answer, "created_leads")) {
    result.set("created_leads_returned", Json(static_cast<std::uint64_t>(created->size())));
    result.set("created_leads", Json(reduced_items(*created, kCreatedLeadFields)));
  }
}

void add_record(const Json& answer, Fields fields, Object& result) {
  for (platform::json::Member& field : copy_fields(answer, fields).take_members()) {
    // A field named "provider" or "operation" would overwrite what answer() set first; the field
    // tables hold no such names.
    result.set(std::move(field.key), std::move(field.value));
  }
}

// The fields are for the functions that copy by table. Rows whose function names its members
// itself leave them empty.
struct AnswerShape {
  std::string_view method;
  void (*add)(const Json& answer, Fields fields, Object& result);
  Fields fields;
};

constexpr std::array<AnswerShape, 11> kAnswerShapes = {{
    {"verify_email", &add_verification, {}},
    {"lead_find", &add_list, kLeadFields},
    {"lead_add_to_campaign", &add_record, kLeadFields},
    {"leads_bulk_add", &add_bulk_counters, {}},
    {"lead_update", &add_record, kLeadFields},
    {"campaign_list", &add_list, kCampaignFields},
    {"campaign_create", &add_record, kCampaignFields},
    {"campaign_activate", &add_record, kCampaignFields},
    {"campaign_pause", &add_record, kCampaignFields},
    {"lead_lists_list", &add_list, kLeadListFields},
    {"tag_list", &add_list, kTagFields},
}};

// The miss tests of the results.

// A count is a number written as digits alone; anything else counts as none.
bool lacks_count(const Json& result, std::string_view key) {
  const Json* count = result.get(key);
  const platform::json::Number* number = count != nullptr ? count->if_number() : nullptr;
  if (number == nullptr) return true;
  // A text "5" has already counted as none above, and 5.0 does so here because it is not written
  // as digits alone.
  const std::optional<std::uint64_t> read = read_u64_text(number->written());
  return !read || *read == 0;
}

bool no_items_returned(const Json& result) { return lacks_count(result, "returned"); }

bool no_leads_uploaded(const Json& result) { return lacks_count(result, "leads_uploaded"); }

bool verification_unsettled(const Json& result) {
  const Json* status = result.get("status");
  const std::string* text = status != nullptr ? status->if_string() : nullptr;
  // A settled status is any other text, a negative verdict included; the test asks whether there
  // is a result, not whether it is good.
  return text == nullptr || *text == kPending || *text == kUnknown;
}

bool lacks_id(const Json& result) {
  const Json* id = result.get("id");
  // An empty string counts as an id here. A null cannot come from copy_fields, which leaves nulls
  // out.
  return id == nullptr || id->is_null();
}

struct MissTest {
  std::string_view method;
  bool (*is_empty)(const Json& result);
};

// Every other method's result is empty without an "id".
constexpr std::array<MissTest, 6> kMissTests = {{
    {"campaign_list", &no_items_returned},
    {"lead_find", &no_items_returned},
    {"lead_lists_list", &no_items_returned},
    {"tag_list", &no_items_returned},
    {"leads_bulk_add", &no_leads_uploaded},
    {"verify_email", &verification_unsettled},
}};

}  // namespace

input::Status input_check(std::string_view method, const Json& input) {
  // Runs first, so a missing id gets the error of the required text. An id such as "a/b" passes
  // this step and fails in require_id.
  if (auto checked = input::check_fields(method, input); !checked) return checked;
  for (const PathId& row : kPathIds) {
    if (row.method == method) return input::require_id(input, row.key);
  }
  return Done{};
}

kit::HookOutcome<Json> request_body(std::string_view method, const Json& input) {
  // Must come before build_body, which would answer a list method with an error.
  if (std::find(kListMethods.begin(), kListMethods.end(), method) != kListMethods.end()) return kit::kNotHandled;
  auto body = input::build_body(method, input);
  if (!body) return std::move(body).error();
  return std::move(body).value();
}

kit::HookOutcome<Json> answer(std::string_view method, const Json& reply) {
  const auto shape = std::find_if(kAnswerShapes.begin(), kAnswerShapes.end(),
                                  [method](const AnswerShape& row) { return row.method == method; });
  // An unknown method is passed back as not handled, while request_body reports it as an error.
  if (shape == kAnswerShapes.end()) return kit::kNotHandled;
  Object result;
  result.set("provider", make_json_string(kProvider));
  result.set("operation", make_json_string(method));
  // Runs after the two fixed members are in place and adds to the same object.
  shape->add(reply, shape->fields, result);
  return Json(std::move(result));
}

bool answer_is_empty(std::string_view method, const Json& result) {
  for (const MissTest& row : kMissTests) {
    if (row.method == method) return row.is_empty(result);
  }
  // Also taken for a method id that no table knows.
  return lacks_id(result);
}

Object copy_fields(const Json& answer, Fields fields) {
  Object copied;
  for (std::string_view key : fields) {
    const Json* value = answer.get(key);
    // Absent and null fields are both left out, so a reader of the result cannot tell them apart.
    // Members follow the order of the table, not of the reply.
    if (value != nullptr && !value->is_null()) copied.set(std::string(key), copy_json_value(*value));
  }
  return copied;
}

void copy_text(const Json& answer, std::string_view key, Object& result, std::string_view output) {
  // The first value stays: copy_text does not replace a member, whereas copy_number does. The
  // order of calls on one member therefore matters.
  if (result.contains(output)) return;
  const Json* value = answer.get(key);
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  // Only a truly empty string is skipped; a blank one is copied untrimmed.
  if (text != nullptr && !text->empty()) result.set(std::string(output), make_json_string(*text));
}

void copy_number(const Json& answer, std::string_view key, Object& result) {
  const Json* value = answer.get(key);
  if (value != nullptr && value->is_number()) result.set(std::string(key), copy_json_value(*value));
}

void fill_hooks(kit::ProviderHooks& hooks) {
  // The wrapper turns the Status into the kit's outcome type. request_body and answer already
  // return that type and are assigned directly.
  hooks.input_check = [](std::string_view method, const Json& input) -> kit::HookOutcome<kit::ProviderHooks::Ok> {
    auto checked = input_check(method, input);
    if (!checked) return std::move(checked).error();
    return Done{};
  };
  hooks.request_body = &request_body;
  hooks.answer = &answer;
  hooks.answer_is_empty = [](std::string_view method, const Json& result) -> kit::HookOutcome<bool> {
    return answer_is_empty(method, result);
  };
}

}  // namespace korvela::connectors::instantly

/*
 * Shapes provider answers into small result objects, decides whether a result counts as a miss,
 * and recognises the duplicate-email error. Two tables keyed by method id steer the first two
 * tasks: answer looks up a shape and calls its builder, and answer_is_empty looks up a test to run
 * on a result. The two are tied by member names and counts, since the tests read what the builders
 * write, such as "reply_id" and "sent". error_code uses neither table. Nothing is kept between
 * calls.
 */
#include "korvela-connectors/src/emailbison/answers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "korvela-connectors/src/emailbison/connection.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "platform/json/pointer.h"

namespace korvela::connectors::emailbison {

namespace {

using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kData = "data";
constexpr std::string_view kMessage = "message";
constexpr std::string_view kSuccess = "success";

// How the answer hook shapes a method's result. `word` is the flag's name (flag,
// sender) or the status word (lead); `flag_default` the flag's value when the
// answer gives none.
enum class Shape : std::uint8_t { flag, reply, lead, sender, custom_variables };

struct AnswerRule {
  std::string_view method;
  Shape shape;
  std::string_view word;
  bool flag_default;
};

// mark_read and mark_unread report the same member, "read", with opposite defaults, and the two
// interest methods do likewise. For a method id without a row, answer returns kNotHandled.
constexpr AnswerRule kAnswerRules[] = {
    {"mark_read", Shape::flag, "read", true},
    {"mark_unread", Shape::flag, "read", false},
    {"mark_interested", Shape::flag, "interested", true},
    {"mark_not_interested", Shape::flag, "interested", false},
    {"reply_send", Shape::reply, "", true},
    {"reply_compose", Shape::reply, "", true},
    {"reply_forward", Shape::reply, "", true},
    {"lead_create", Shape::lead, "created", false},
    {"lead_update", Shape::lead, "updated", false},
    {"sender_attach", Shape::sender, "attached", true},
    {"sender_remove", Shape::sender, "removed", true},
    {"custom_variables_list", Shape::custom_variables, "", false},
};

// When a method's result counts as a miss.
enum class EmptyTest : std::uint8_t {
  no_list,          // it is no object, or no member holds an array
  never,            // whatever it holds
  nothing_sent,     // it is no object, or it has no "reply_id" and "sent" is not true
  not_successful,   // it is no object, or "success" is not true
  no_campaign_id,   // it is no object, or it has no "campaign_id"
  few_members,      // it is no object, or it has fewer than kFewestMembers members
};

struct EmptyRule {
  std::string_view method;
  EmptyTest test;
};

// Every method id not here, known or not, takes EmptyTest::few_members.
constexpr EmptyRule kEmptyRules[] = {
    {"campaign_list", EmptyTest::no_list},
    {"lead_list", EmptyTest::no_list},
    {"sender_list", EmptyTest::no_list},
    {"reply_list", EmptyTest::no_list},
    {"tags_list", EmptyTest::no_list},
    {"reply_template_list", EmptyTest::no_list},
    {"custom_variables_list", EmptyTest::no_list},
    {"lead_get", EmptyTest::never},
    {"sender_get", EmptyTest::never},
    {"reply_thread", EmptyTest::never},
    {"mark_read", EmptyTest::never},
    {"mark_unread", EmptyTest::never},
    {"mark_interested", EmptyTest::never},
    {"mark_not_interested", EmptyTest::never},
    {"sender_remove", EmptyTest::never},
    {"reply_send", EmptyTest::nothing_sent},
    {"reply_compose", EmptyTest::nothing_sent},
    {"reply_forward", EmptyTest::nothing_sent},
    {"lead_enroll", EmptyTest::not_successful},
    {"lead_add_to_campaign", EmptyTest::not_successful},
    {"campaign_get", EmptyTest::no_campaign_id},
    {"campaign_create", EmptyTest::no_campaign_id},
    {"campaign_update", EmptyTest::no_campaign_id},
};

// "provider" and "operation" are two of them: a result with fewer holds one value
// of its own at most.
constexpr std::size_t kFewestMembers = 3;

// The builders here all start with these two members, and the few_members test counts them, so a
// third common member would also call for a higher kFewestMembers.
Object result_start(std::string_view method) {
  Object result;
  result.append_new("provider", Value(kProviderId));
  result.append_new("operation", Value(method));
  return result;
}

// A "data" member is used whatever its type; the answer itself is read only when there is none.
// The reference points into `answer`, which must outlive it.
const Value& data_of(const Value& answer) {
  const Value* data = answer.get(kData);
  return data != nullptr ? *data : answer;
}

// A member that is no boolean counts as absent: with a fallback of true, {"success": "false"}
// gives true.
bool flag_or(const Value& value, std::string_view key, bool fallback) {
  const Value* member = value.get(key);
  const bool* flag = member != nullptr ? member->if_bool() : nullptr;
  return flag != nullptr ? *flag : fallback;
}

void add_text(Object& result, std::string_view name, const Value& value, std::string_view key) {
  const std::string* text = text_member(value, key);
  if (text != nullptr && !text->empty()) result.append_new(std::string(name), Value(*text));
}

// Takes the id from data's "reply" member, or from data itself when there is none, but message and
// success always from data. {"data": {"reply": {"id": 7}, "success": true}} gives reply_id 7 and
// sent true.
Value reply_answer(std::string_view method, const Value& answer) {
  const Value& data = data_of(answer);
  const Value* reply = data.get("reply");
  const Value& found = reply != nullptr ? *reply : data;
  Object result = result_start(method);
  if (const Value* id = found.get("id")) result.append_new("reply_id", *id);
  if (std::optional<Value> message = take_message(data)) result.append_new(std::string(kMessage), std::move(*message));
  // An answer without a success flag counts as sent, so the nothing_sent test finds a miss only
  // after an explicit false and without an id.
  result.append_new("sent", Value(flag_or(data, kSuccess, true)));
  return Value(std::move(result));
}

// A page number written with digits alone that fits 64 bits unsigned (a JSON
// number's text has no "+").
std::optional<std::uint64_t> page_number(const Value& answer, std::string_view pointer) {
  const Value* found = platform::json::resolve_pointer(answer, pointer);
  const platform::json::Number* number = found != nullptr ? found->if_number() : nullptr;
  if (number == nullptr) return std::nullopt;
  return read_u64_text(number->written());
}

// Whether the list holds every custom variable: no next link, and no readable
// current page below a readable last page.
bool is_complete_list(const Value& answer) {
  const Value* next = platform::json::resolve_pointer(answer, "/links/next");
  if (next != nullptr && !next->is_null()) return false;
  const std::optional<std::uint64_t> current = page_number(answer, "/meta/current_page");
  const std::optional<std::uint64_t> last = page_number(answer, "/meta/last_page");
  // Page 1 of 3 is incomplete, page 3 of 3 complete. If either number is missing or unreadable,
  // nothing points to further pages and the list counts as complete.
  return !(current && last && *current < *last);
}

Value custom_variables_answer(std::string_view method, const Value& answer) {
  Object result = result_start(method);
  const Value* data = answer.get(kData);
  // The list may be the answer itself or its "data" member. If neither is an array,
  // "custom_variables" is left out, and the no_list test then reports a miss.
  if (answer.is_array()) {
    result.append_new("custom_variables", answer);
  } else if (data != nullptr && data->is_array()) {
    result.append_new("custom_variables", *data);
  }
  result.append_new("complete", Value(is_complete_list(answer)));
  return Value(std::move(result));
}

// Looks at direct members only and does not ask for items, so an empty array is still a list and
// no miss.
bool has_list(const Object& result) {
  return std::any_of(result.begin(), result.end(),
                     [](const platform::json::Member& member) { return member.value.is_array(); });
}

}  // namespace

Value build_flag_answer(std::string_view method, std::string_view name, bool flag) {
  Object result = result_start(method);
  result.append_new(std::string(name), Value(flag));
  return Value(std::move(result));
}

// `status` is the caller's word and does not depend on the answer. The id keeps the type it has
// there, while an absent or empty email or first name is left out.
Value build_lead_answer(std::string_view method, const Value& answer, std::string_view status) {
  const Value& data = data_of(answer);
  Object result = result_start(method);
  if (const Value* id = data.get("id")) result.append_new("lead_id", *id);
  add_text(result, "email", data, "email");
  add_text(result, "first_name", data, "first_name");
  result.append_new("status", Value(status));
  return Value(std::move(result));
}

// Reads success and message from the top level of the answer and does not step into "data", unlike
// the reply and lead builders.
Value build_sender_answer(std::string_view method, std::string_view flag_name, const Value& answer) {
  Object result = result_start(method);
  result.append_new(std::string(flag_name), Value(flag_or(answer, kSuccess, true)));
  if (std::optional<Value> message = take_message(answer)) result.append_new(std::string(kMessage), std::move(*message));
  return Value(std::move(result));
}

std::optional<Value> take_message(const Value& value) {
  const std::string* text = text_member(value, kMessage);
  if (text == nullptr || text->empty()) return std::nullopt;
  return Value(*text);
}

kit::HookOutcome<Value> answer(std::string_view method, const Value& answer) {
  const auto rule = std::find_if(std::begin(kAnswerRules), std::end(kAnswerRules),
                                 [&](const AnswerRule& candidate) { return candidate.method == method; });
  if (rule == std::end(kAnswerRules)) return kit::kNotHandled;
  switch (rule->shape) {
    case Shape::flag:
      // The answer's own flag wins over the row's default: mark_unread reports read false when the
      // answer has no such flag, but true when its data holds "read": true.
      return build_flag_answer(method, rule->word, flag_or(data_of(answer), rule->word, rule->flag_default));
    case Shape::reply:
      return reply_answer(method, answer);
    case Shape::lead:
      return build_lead_answer(method, answer, rule->word);
    case Shape::sender:
      return build_sender_answer(method, rule->word, answer);
    case Shape::custom_variables:
      return custom_variables_answer(method, answer);
  }
  return kit::kNotHandled;
}

bool answer_is_empty(std::string_view method, const Value& result) {
  const auto rule = std::find_if(std::begin(kEmptyRules), std::end(kEmptyRules),
                                 [&](const EmptyRule& candidate) { return candidate.method == method; });
  // lead_create has no row and so takes the count test. Its built result holds at least provider,
  // operation and status, which makes 3 and no miss; provider and operation alone would be 2 and a
  // miss.
  const EmptyTest test = rule != std::end(kEmptyRules) ? rule->test : EmptyTest::few_members;
  // Has to come before the object test, because for these methods even a result that is no object
  // is not a miss.
  if (test == EmptyTest::never) return false;
  const Object* object = result.if_object();
  if (object == nullptr) return true;
  switch (test) {
    case EmptyTest::no_list:
      return !has_list(*object);
    case EmptyTest::nothing_sent:
      return !object->contains("reply_id") && !bool_member_is(result, "sent", true);
    case EmptyTest::not_successful:
      return !bool_member_is(result, kSuccess, true);
    case EmptyTest::no_campaign_id:
      return !object->contains("campaign_id");
    case EmptyTest::few_members:
      return object->size() < kFewestMembers;
    case EmptyTest::never:
      break;
  }
  return false;
}

// Gives kDuplicateEmail only when two signs agree: the status is kUnprocessableStatus and the list
// under errors.email holds kEmailTakenText. Either one alone gives no code.
std::optional<std::string_view> error_code(std::uint16_t status, const Value& answer) {
  const Object* top = answer.if_object();
  if (top == nullptr) return std::nullopt;
  const Value* errors = top->find("errors");
  // The errors inside "data" are tried only when the top level has no "errors" member; one of
  // another type there ends the search without a code.
  if (errors == nullptr) {
    const Value* data = top->find(kData);
    if (data != nullptr && data->is_object()) errors = data->get("errors");
  }
  const Value* email = errors != nullptr && errors->is_object() ? errors->get("email") : nullptr;
  const platform::json::Array* texts = email != nullptr ? email->if_array() : nullptr;
  if (texts == nullptr) return std::nullopt;
  const bool taken = std::any_of(texts->begin(), texts->end(),
                                 [](const Value& text) { return is_json_text(&text, kEmailTakenText); });
  if (!taken || status != kUnprocessableStatus) return std::nullopt;
  return kDuplicateEmail;
}

}  // namespace korvela::connectors::emailbison

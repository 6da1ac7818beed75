/*
 * Builds the JSON body of a write request from the call input. request_body looks the method id up
 * in a constant table and runs that row's builder, which reads the input, fills a local object
 * member by member and returns at the first refusal, so a half-built body goes no further.
 * Required members pass through readers that fail, while copy_text and copy_fields silently skip
 * whatever does not fit. Where an optional member has a size limit or a shape to keep, its builder
 * therefore tests it before copying. Nothing is kept between calls.
 */
#include "korvela-connectors/src/emailbison/bodies.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_members.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::emailbison::bodies {

namespace {

using catalog::IntegrationError;
using platform::fail;
using platform::json::Array;
using platform::json::Number;
using platform::json::Object;
using platform::json::Value;

// The input keys the bodies read, which name their refusals.
namespace field {
constexpr std::string_view kSenderEmailId = "sender_email_id";
constexpr std::string_view kSubject = "subject";
constexpr std::string_view kMessage = "message";
constexpr std::string_view kContentType = "content_type";
constexpr std::string_view kToEmails = "to_emails";
constexpr std::string_view kCcEmails = "cc_emails";
constexpr std::string_view kBccEmails = "bcc_emails";
constexpr std::string_view kFirstName = "first_name";
constexpr std::string_view kEmail = "email";
constexpr std::string_view kCustomVariables = "custom_variables";
constexpr std::string_view kLeadIds = "lead_ids";
constexpr std::string_view kLeadId = "lead_id";
constexpr std::string_view kReplyTemplateId = "reply_template_id";
constexpr std::string_view kSenderEmailIds = "sender_email_ids";
constexpr std::string_view kName = "name";
constexpr std::string_view kStartTime = "start_time";
constexpr std::string_view kEndTime = "end_time";
constexpr std::string_view kTimezone = "timezone";
constexpr std::string_view kTitle = "title";
constexpr std::string_view kSequenceSteps = "sequence_steps";
constexpr std::string_view kId = "id";
constexpr std::string_view kEmailSubject = "email_subject";
constexpr std::string_view kEmailBody = "email_body";
constexpr std::string_view kWaitInDays = "wait_in_days";
constexpr std::string_view kOrder = "order";
constexpr std::string_view kVariant = "variant";
constexpr std::string_view kThreadReply = "thread_reply";
// A variant step names its base under one of two keys, used for both reading and writing: this one
// on create, the next one on update.
constexpr std::string_view kVariantFromStep = "variant_from_step";
constexpr std::string_view kVariantFromStepId = "variant_from_step_id";
}  // namespace field

// No refusal names these. A recipient without a usable address is refused under the key of its
// list, and a bad custom variable under "custom_variables".
constexpr std::string_view kEmailAddress = "email_address";
constexpr std::string_view kCustomVariablePrefix = "custom_variables.";
constexpr std::string_view kExistingLeadBehavior = "existing_lead_behavior";
constexpr std::string_view kPatch = "patch";

// The flag lists go to copy_fields, so their order is the order of the flags in the body.
constexpr std::array<std::string_view, 1> kDedicatedIps = {"use_dedicated_ips"};
constexpr std::array<std::string_view, 1> kParallelSending = {"allow_parallel_sending"};
constexpr std::array<std::string_view, 3> kReplyFlags = {"reply_all", "inject_previous_email_body",
                                                         "use_dedicated_ips"};
constexpr std::array<std::string_view, 1> kSaveAsTemplate = {"save_as_template"};
constexpr std::array<std::string_view, 4> kLeadTexts = {"last_name", "title", "company", "notes"};
// Each name is both the input key and the body key of a required flag, and the key a refusal
// names.
constexpr std::array<std::string_view, 7> kDays = {"monday", "tuesday",  "wednesday", "thursday",
                                                   "friday", "saturday", "sunday"};

IntegrationError refused(std::string_view key) { return IntegrationError::bad_value(key); }

// The whole test of an address in these bodies: one "@" anywhere in the text is enough.
bool holds_at_sign(std::string_view text) { return text.find('@') != std::string_view::npos; }

// A number written as a whole number of 64 bits, kept as written.
bool is_whole_id_number(const Number& number) {
  // Works on the written digits, because a double would lose some above 2^53. The unsigned read
  // takes 18446744073709551615, the signed one takes -5.
  const std::string written = number.written();
  return read_u64_text(written).has_value() || read_i64_text(written).has_value();
}

// A JSON number that is a whole number from 0 to 2^64 - 1, read exactly from its
// written text in any form (3.0, 1e1); a text, a fraction or a sign does not count.
std::optional<std::uint64_t> count_number(const Value* value) {
  // Accepts a null pointer, so callers can pass the result of get directly; an absent member and a
  // mistyped one give the same empty answer.
  const Number* number = value != nullptr ? value->if_number() : nullptr;
  if (number == nullptr) return std::nullopt;
  return read_whole_number_text(number->written());
}

// A text input that, trimmed, is longer than the limit.
bool is_over_bytes(const Value& input, std::string_view key, std::size_t limit) {
  // A member that gives no text counts as within the limit; the copy_text that follows then leaves
  // it out. A text of exactly the limit passes.
  const std::optional<std::string_view> text = kit::trimmed_text(input.get(key));
  return text && text->size() > limit;
}

// Like is_over_bytes, but counted in Unicode scalar values: 200 times "é" fits a limit of 200
// here, though it takes 400 bytes.
bool is_over_characters(const Value& input, std::string_view key, std::size_t limit) {
  const std::optional<std::string_view> text = kit::trimmed_text(input.get(key));
  return text && count_scalars(*text) > limit;
}

// Only an absent key counts as not given. A JSON null is present, so it reaches read_id_text and
// is refused, whereas copy_text would skip it.
BodyStatus read_optional_id(Object& body, const Value& input, std::string_view key) {
  if (input.get(key) == nullptr) return platform::Done{};
  BodyResult id = read_id_text(input, key);
  if (!id) return fail(std::move(id).error());
  body.append_new(std::string(key), std::move(*id));
  return platform::Done{};
}

// The value of a "custom_variables.<name>" member as text; none for null, an
// array or an object.
std::optional<std::string> custom_variable_text(const Value& value) {
  if (const std::string* text = value.if_string()) return *text;
  // The written form is kept, so 1.50 becomes the text "1.50". All three kinds end up as texts
  // because is_custom_variable accepts no number or boolean as a value.
  if (const Number* number = value.if_number()) return number->written();
  if (const bool* flag = value.if_bool()) return std::string(*flag ? "true" : "false");
  return std::nullopt;
}

// The shape that each entry of the final list must have. A null value is allowed here, so it can
// come in through the array, but not through a "custom_variables.<name>" member, where
// custom_variable_text gives none for it.
bool is_custom_variable(const Value& element) {
  const std::string* name = text_member(element, "name");
  const Value* value = element.get("value");
  return name != nullptr && !name->empty() && value != nullptr && (value->is_string() || value->is_null());
}

// The list of the "custom_variables" array, then each "custom_variables.<name>"
// member in input order, which replaces that name and moves it to the end. None
// when the input gives neither.
platform::Result<std::optional<Array>, IntegrationError> custom_variables(const Value& input) {
  // Stays unset when the input gives no variables at all, which differs from an empty array: the
  // empty one is still sent as [].
  std::optional<Array> list;
  if (const Value* given = input.get(field::kCustomVariables)) {
    if (!given->is_array()) return fail(refused(field::kCustomVariables));
    // Copied, because the loop below removes and appends entries while the input may only be read.
    list = *given->if_array();
  }
  if (const Object* members = input.if_object()) {
    for (const platform::json::Member& member : *members) {
      if (!member.key.starts_with(kCustomVariablePrefix)) continue;
      std::optional<std::string> text = custom_variable_text(member.value);
      // Refuses under the fixed key, not under member.key, because a refusal must name a constant
      // and that key is text of the input.
      if (!text) return fail(refused(field::kCustomVariables));
      // For a key that is just "custom_variables." the name is empty; the entry is still added,
      // and the check after the loop refuses it.
      const std::string_view name = std::string_view(member.key).substr(kCustomVariablePrefix.size());
      if (!list) list.emplace();
      // Removing first keeps the name from appearing twice. With the array holding a = "1" and b =
      // "2", a member "custom_variables.a" of 3 drops the first entry and appends a = "3", leaving
      // b, a.
      remove_custom_variable(*list, name);
      Object entry;
      entry.append_new("name", Value(name));
      entry.append_new("value", Value(std::move(*text)));
      list->push_back(Value(std::move(entry)));
    }
  }
  // Runs after the merge, so an array entry that a "custom_variables.<name>" member replaced is no
  // longer tested: {"name": "a", "value": 5} alone is refused, but passes when
  // "custom_variables.a" is given too.
  if (list && !std::all_of(list->begin(), list->end(), is_custom_variable)) {
    return fail(refused(field::kCustomVariables));
  }
  return list;
}

// "HH:MM" with hours 00 to 23 and minutes 00 to 59, after trimming.
bool is_clock_time(std::string_view text) {
  // Indexes without a bounds check, so the size test must stay first in the condition below.
  const auto digit = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  // Both hour digits are needed: "9:30" has four characters and fails, "09:30" passes.
  if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return false;
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  // "23:59" gives 23 and 59 and passes; "24:00" gives 24 and fails.
  return hours <= 23 && minutes <= 59;
}

// Gives a view, not a copy, so the caller has to put it into a Value while the input is alive, as
// schedule_body does.
platform::Result<std::string_view, IntegrationError> read_clock_time(const Value& input, std::string_view key) {
  auto text = kit::required_text_input(input, key);
  if (!text) return fail(std::move(text).error());
  if (!is_clock_time(*text)) return fail(refused(key));
  return *text;
}

// Only the sender id is required; a missing or blank subject or message is left out. The subject
// is limited in characters, the message in bytes.
BodyResult reply_send_body(const Value& input) {
  Object body;
  BodyResult sender = read_id_text(input, field::kSenderEmailId);
  if (!sender) return fail(std::move(sender).error());
  body.append_new(std::string(field::kSenderEmailId), std::move(*sender));
  // Has to come before the copy: copy_text knows no limit and would write a text of any length.
  if (is_over_characters(input, field::kSubject, kMaxSubjectCharacters)) return fail(refused(field::kSubject));
  copy_text(body, input, field::kSubject);
  if (is_over_bytes(input, field::kMessage, kMaxMessageBytes)) return fail(refused(field::kMessage));
  copy_text(body, input, field::kMessage);
  copy_text(body, input, field::kContentType);
  copy_fields(body, input, kDedicatedIps);
  // With required false, an absent or empty list is left out, but a malformed one still refuses
  // the whole body.
  for (std::string_view recipients : {field::kToEmails, field::kCcEmails, field::kBccEmails}) {
    if (auto read = read_recipients(body, input, recipients, false); !read) return fail(std::move(read).error());
  }
  return Value(std::move(body));
}

// The input names one lead, the body a list: "lead_id" "7" is sent as "lead_ids" [7]. Since
// read_id_text does the reading, a text that is no integer is refused here, while lead_enroll
// passes it on unchanged.
BodyResult add_to_campaign_body(const Value& input) {
  BodyResult lead = read_id_text(input, field::kLeadId);
  if (!lead) return fail(std::move(lead).error());
  Array ids;
  ids.push_back(std::move(*lead));
  Object body;
  body.append_new(std::string(field::kLeadIds), Value(std::move(ids)));
  copy_fields(body, input, kParallelSending);
  return Value(std::move(body));
}

// {key: a list of ids}, then the flags.
BodyResult id_list_body(const Value& input, std::string_view key, std::size_t limit,
                        std::span<const std::string_view> flags) {
  BodyResult ids = read_id_list(input, key, limit);
  if (!ids) return fail(std::move(ids).error());
  Object body;
  body.append_new(std::string(key), std::move(*ids));
  copy_fields(body, input, flags);
  return Value(std::move(body));
}

// Attaching and removing senders send the same body, so both methods share this builder; there are
// no flags to copy.
BodyResult sender_emails_body(const Value& input) {
  return id_list_body(input, field::kSenderEmailIds, kMaxSenderEmailIds, {});
}

// The limit applies to the trimmed name: 80 characters pass, 81 are refused.
BodyResult custom_variable_body(const Value& input) {
  auto name = kit::required_text_input(input, field::kName);
  if (!name) return fail(std::move(name).error());
  if (count_scalars(*name) > kMaxCustomVariableNameCharacters) return fail(refused(field::kName));
  Object body;
  body.append_new(std::string(field::kName), Value(*name));
  return Value(std::move(body));
}

// Times and time zone are read before the days but written after them. With both a bad
// "start_time" and a missing "monday", the refusal names "start_time", yet in a finished body the
// days come first.
BodyResult schedule_body(const Value& input) {
  auto start = read_clock_time(input, field::kStartTime);
  if (!start) return fail(std::move(start).error());
  auto end = read_clock_time(input, field::kEndTime);
  if (!end) return fail(std::move(end).error());
  auto timezone = kit::required_text_input(input, field::kTimezone);
  if (!timezone) return fail(std::move(timezone).error());
  Object body;
  for (std::string_view day : kDays) {
    const Value* flag = input.get(day);
    // All seven days must be given as booleans; an absent day is refused, not taken as false.
    if (flag == nullptr || !flag->is_bool()) return fail(refused(day));
    body.append_new(std::string(day), *flag);
  }
  body.append_new(std::string(field::kStartTime), Value(*start));
  body.append_new(std::string(field::kEndTime), Value(*end));
  body.append_new(std::string(field::kTimezone), Value(*timezone));
  copy_fields(body, input, kSaveAsTemplate);
  return Value(std::move(body));
}

// A step's "id" on update: a number as given, a text of digits (an optional "+")
// that fits 64 bits as that number, any other non-empty text unchanged.
std::optional<Value> step_id(const Value& step) {
  const Value* id = step.get(field::kId);
  if (id == nullptr) return std::nullopt;
  // Passed on without the whole-number test that read_id_text makes.
  if (id->is_number()) return *id;
  const std::string* text = id->if_string();
  if (text == nullptr || text->empty()) return std::nullopt;
  // The text is not trimmed first, unlike in read_id_text. "7" becomes the number 7, while "abc"
  // falls through and is returned as the text it was.
  if (std::optional<std::uint64_t> number = read_u64_text(*text)) return Value(*number);
  return *id;
}

// A handled answer whose body is JSON null. Returning kNotHandled instead would let the declared
// body fields stand.
BodyResult no_body(const Value&) { return Value(); }

// The methods whose body this module builds, and how.
struct BodyRule {
  std::string_view method;
  // A plain function pointer, so the lambdas in the table can't capture anything; each only fixes
  // the flag of a shared builder.
  BodyResult (*build)(const Value& input);
};

// The method ids must be unique, since the first matching row wins. A method without a row gets
// NotHandled.
constexpr BodyRule kBodyRules[] = {
    {"reply_send", &reply_send_body},
    {"lead_create", [](const Value& input) { return build_lead_body(input, false); }},
    {"lead_update", [](const Value& input) { return build_lead_body(input, true); }},
    {"lead_enroll", &build_enroll_body},
    {"lead_add_to_campaign", &add_to_campaign_body},
    {"reply_compose", [](const Value& input) { return build_reply_body(input, true); }},
    {"reply_forward", [](const Value& input) { return build_reply_body(input, false); }},
    {"sender_attach", &sender_emails_body},
    {"sender_remove", &sender_emails_body},
    {"custom_variables_create", &custom_variable_body},
    {"campaign_schedule_create", &schedule_body},
    {"sequence_create", [](const Value& input) { return build_sequence_body(input, false); }},
    {"sequence_update", [](const Value& input) { return build_sequence_body(input, true); }},
    // A PATCH without any body: not even the empty object of the declared fields.
    {"campaign_pause", &no_body},
    {"campaign_resume", &no_body},
};

}  // namespace

// Reports nothing when it skips a member, so a caller that must refuse a missing or overlong text
// has to test for that itself.
void copy_text(Object& body, const Value& input, std::string_view key) {
  if (std::optional<std::string_view> text = kit::trimmed_text(input.get(key))) {
    body.set(std::string(key), Value(*text));
  }
}

void copy_fields(Object& body, const Value& input, std::span<const std::string_view> keys) {
  for (std::string_view key : keys) {
    const Value* member = input.get(key);
    // false is written like true, not treated as absent; the text "true" or the number 1 is
    // dropped without an error.
    if (member != nullptr && member->is_bool()) body.set(std::string(key), *member);
  }
}

BodyResult read_id_text(const Value& input, std::string_view key) {
  const Value* member = input.get(key);
  if (member != nullptr) {
    // Returns the member itself instead of a converted number, which keeps the digits as the
    // caller wrote them.
    if (const Number* number = member->if_number(); number != nullptr && is_whole_id_number(*number)) return *member;
    if (const std::string* text = member->if_string()) {
      // Texts are read as signed only, so the range is narrower than for numbers:
      // 18446744073709551615 passes as a number but is refused as a text.
      if (std::optional<std::int64_t> id = read_i64_text(trim_white_space(*text))) return Value(*id);
    }
  }
  return fail(refused(key));
}

BodyResult read_id_list(const Value& input, std::string_view key, std::size_t limit) {
  const Value* member = input.get(key);
  const Array* given = member != nullptr ? member->if_array() : nullptr;
  // Absent, mistyped, empty and overlong lists all give the same refusal. A list of exactly the
  // limit passes.
  if (given == nullptr || given->empty() || given->size() > limit) return fail(refused(key));
  Array ids;
  ids.reserve(given->size());
  for (const Value& element : *given) {
    if (const Number* number = element.if_number(); number != nullptr && is_whole_id_number(*number)) {
      ids.push_back(element);
    } else if (const std::string* text = element.if_string(); text != nullptr && !text->empty()) {
      const std::optional<std::int64_t> id = read_i64_text(trim_white_space(*text));
      // [5, " 42 ", "ab-1"] becomes [5, 42, "ab-1"]. The fallback is the original element, not the
      // trimmed text, and it also takes digits too large for a signed 64-bit number, which stay a
      // text.
      ids.push_back(id ? Value(*id) : element);
    } else {
      // One unusable element refuses the whole list; none is skipped, so the ids sent match the
      // input one to one.
      return fail(refused(key));
    }
  }
  return Value(std::move(ids));
}

BodyStatus read_recipients(Object& body, const Value& input, std::string_view key, bool required) {
  const Value* member = input.get(key);
  // The explicit BodyStatus gives both arms of the conditional a type they can share.
  if (member == nullptr) return required ? fail(refused(key)) : BodyStatus(platform::Done{});
  const Array* recipients = member->if_array();
  // Applies to optional lists too: a JSON null or a 51st recipient is refused, not left out.
  if (recipients == nullptr || recipients->size() > kMaxRecipients) return fail(refused(key));
  // An optional empty list adds no member, so the body never carries [] for recipients.
  if (recipients->empty()) return required ? fail(refused(key)) : BodyStatus(platform::Done{});
  const bool addressed = std::all_of(recipients->begin(), recipients->end(), [](const Value& recipient) {
    const std::string* address = text_member(recipient, kEmailAddress);
    return address != nullptr && holds_at_sign(*address);
  });
  if (!addressed) return fail(refused(key));
  // Copies the whole list, including other members of the recipient objects and any white space in
  // the addresses.
  body.set(std::string(key), *member);
  return platform::Done{};
}

// Elements without a text "name" stay in the list; custom_variables refuses them afterwards.
void remove_custom_variable(Array& list, std::string_view name) {
  std::erase_if(list, [&](const Value& element) {
    const std::string* named = text_member(element, "name");
    return named != nullptr && *named == name;
  });
}

BodyResult build_lead_body(const Value& input, bool update) {
  Object body;
  if (update) {
    // On update a blank or mistyped name or e-mail is dropped without an error; on create the same
    // input is refused.
    copy_text(body, input, field::kFirstName);
    copy_text(body, input, field::kEmail);
  } else {
    auto first_name = kit::required_text_input(input, field::kFirstName);
    if (!first_name) return fail(std::move(first_name).error());
    auto email = kit::required_text_input(input, field::kEmail);
    if (!email) return fail(std::move(email).error());
    // A fixed word, not read from the input, and the first member of the body.
    body.append_new(std::string(kExistingLeadBehavior), Value(kPatch));
    body.append_new(std::string(field::kFirstName), Value(*first_name));
    body.append_new(std::string(field::kEmail), Value(*email));
  }
  // Looks in the body rather than the input, so one check serves both branches. The e-mail can be
  // missing only on update, and both branches write it as a text, which is why if_string is
  // dereferenced without a test.
  if (const Value* email = body.find(field::kEmail); email != nullptr && !holds_at_sign(*email->if_string())) {
    return fail(refused(field::kEmail));
  }
  for (std::string_view text : kLeadTexts) copy_text(body, input, text);
  auto variables = custom_variables(input);
  if (!variables) return fail(std::move(variables).error());
  // The first star unwraps the result, the second the optional. An unset list adds no member.
  if (*variables) body.append_new(std::string(field::kCustomVariables), Value(std::move(**variables)));
  return Value(std::move(body));
}

BodyResult build_enroll_body(const Value& input) {
  return id_list_body(input, field::kLeadIds, kMaxLeadIds, kParallelSending);
}

BodyResult build_reply_body(const Value& input, bool compose) {
  Object body;
  for (std::string_view recipients : {field::kToEmails, field::kCcEmails, field::kBccEmails}) {
    // Only the "to_emails" of reply_compose must be there; for copies, and for everything in
    // reply_forward, an absent list is fine.
    const bool required = compose && recipients == field::kToEmails;
    if (auto read = read_recipients(body, input, recipients, required); !read) return fail(std::move(read).error());
  }
  if (is_over_bytes(input, field::kMessage, kMaxMessageBytes)) return fail(refused(field::kMessage));
  copy_text(body, input, field::kMessage);
  copy_text(body, input, field::kContentType);
  copy_fields(body, input, kReplyFlags);
  // Both ids may be absent, unlike the sender id of reply_send, but one that is given must be
  // readable as an id.
  for (std::string_view id : {field::kSenderEmailId, field::kReplyTemplateId}) {
    if (auto read = read_optional_id(body, input, id); !read) return fail(std::move(read).error());
  }
  return Value(std::move(body));
}

BodyResult build_sequence_body(const Value& input, bool update) {
  auto title = kit::required_text_input(input, field::kTitle);
  if (!title) return fail(std::move(title).error());
  // Counted after trimming: 120 characters pass, 121 are refused.
  if (count_scalars(*title) > kMaxSequenceTitleCharacters) return fail(refused(field::kTitle));
  const Value* member = input.get(field::kSequenceSteps);
  const Array* given = member != nullptr ? member->if_array() : nullptr;
  if (given == nullptr || given->empty() || given->size() > kMaxSequenceSteps) {
    return fail(refused(field::kSequenceSteps));
  }
  Array steps;
  steps.reserve(given->size());
  for (const Value& step : *given) {
    // Each step is built on its own, in input order, and the first refused step ends the whole
    // body. The error names the step's member, such as "order", but not which step it was.
    BodyResult built = build_sequence_step(step, update);
    if (!built) return fail(std::move(built).error());
    steps.push_back(std::move(*built));
  }
  Object body;
  body.append_new(std::string(field::kTitle), Value(*title));
  body.append_new(std::string(field::kSequenceSteps), Value(std::move(steps)));
  return Value(std::move(body));
}

BodyResult build_sequence_step(const Value& step, bool update) {
  Object body;
  if (update) {
    std::optional<Value> id = step_id(step);
    // Refused under "sequence_steps", not "id". An absent, null or empty id ends here.
    if (!id) return fail(refused(field::kSequenceSteps));
    body.append_new(std::string(field::kId), std::move(*id));
  }
  const std::string* subject = text_member(step, field::kEmailSubject);
  // Unlike the subject of reply_send, this one is not trimmed: outer white space counts towards
  // the 200 characters and is sent.
  if (subject == nullptr || subject->empty() || count_scalars(*subject) > kMaxSubjectCharacters) {
    return fail(refused(field::kEmailSubject));
  }
  const std::string* text = text_member(step, field::kEmailBody);
  if (text == nullptr || text->empty() || text->size() > kMaxMessageBytes) return fail(refused(field::kEmailBody));
  const std::optional<std::uint64_t> wait = count_number(step.get(field::kWaitInDays));
  // Zero days are allowed; absent, negative and fractional values are refused.
  if (!wait) return fail(refused(field::kWaitInDays));
  const std::optional<std::uint64_t> order = count_number(step.get(field::kOrder));
  // Orders start at 1, hence the extra test for zero that the wait does not have.
  if (!order || *order == 0) return fail(refused(field::kOrder));
  const bool variant = bool_member_is(step, field::kVariant, true);
  body.append_new(std::string(field::kEmailSubject), Value(*subject));
  body.append_new(std::string(field::kEmailBody), Value(*text));
  body.append_new(std::string(field::kWaitInDays), Value(*wait));
  body.append_new(std::string(field::kOrder), Value(*order));
  body.append_new(std::string(field::kVariant), Value(variant));
  body.append_new(std::string(field::kThreadReply), Value(bool_member_is(step, field::kThreadReply, true)));
  // The base step is read only for a variant; on any other step a given base key is ignored and
  // not sent.
  if (variant) {
    const std::string_view base = update ? field::kVariantFromStepId : field::kVariantFromStep;
    const std::optional<std::uint64_t> from = count_number(step.get(base));
    // Refused under "variant", whichever of the two base keys was looked up.
    if (!from) return fail(refused(field::kVariant));
    body.append_new(std::string(base), Value(*from));
  }
  return Value(std::move(body));
}

kit::HookOutcome<Value> request_body(std::string_view method, const Value& input) {
  for (const BodyRule& rule : kBodyRules) {
    // The id must match exactly. The builder's result is passed on whether it holds a body or a
    // refusal, so a refused input never turns into NotHandled.
    if (rule.method == method) return hook_outcome_of(rule.build(input));
  }
  return kit::kNotHandled;
}

}  // namespace korvela::connectors::emailbison::bodies

// emailbison's request bodies through the registry: what check_input refuses and
// what build_request sends, for every method whose body the module builds.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/provider_cases.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using platform::json::write_compact;
using testing::parse;

// Looks the provider up by its name at each call, so expect_bodies and the request test at the end
// need no fixture and share no state of their own.
const kit::ProviderIntegration& emailbison() { return kit::testing::builtin_provider("emailbison"); }

// The path inputs each method needs, added to a case's input when it lacks them,
// so that the cases show only what the body reads.
struct PathInput {
  // Both views point at string literals in the constant table below, so an entry owns nothing and
  // may be read at any time.
  std::string_view method;
  std::string_view key;
  // Added to the input as a JSON number. The values differ by kind of id (5 for a lead, 7 for a
  // campaign, 9 for a sequence, 3 for a reply), so an id that lands in the wrong place shows.
  int value;
};
// One entry per method. lead_create has none because its path is made of the e-mail, which its
// cases must give or leave out themselves. A new method with an id in its path needs an entry
// here, or its refusal cases may stop at the path before they reach the body.
constexpr PathInput kPathInputs[] = {
    {"lead_update", "lead_id", 5},          {"lead_enroll", "campaign_id", 7},
    {"lead_add_to_campaign", "campaign_id", 7}, {"campaign_pause", "campaign_id", 7},
    {"campaign_resume", "campaign_id", 7},  {"campaign_schedule_create", "campaign_id", 7},
    {"sender_attach", "campaign_id", 7},    {"sender_remove", "campaign_id", 7},
    {"sequence_create", "campaign_id", 7},  {"sequence_update", "sequence_id", 9},
    {"reply_compose", "reply_id", 3},       {"reply_forward", "reply_id", 3},
    {"mark_read", "reply_id", 3},           {"campaign_update", "campaign_id", 7},
};

// Completes a case's input before it is sent. For lead_enroll, the text {} becomes an object with
// instance_url and campaign_id 7, so the refusal the case expects, lead_ids, comes from the body
// and not from the path. The added members must not show up in a body: lead_update of {} gets
// lead_id 5 here and still sends {}.
Value call_input(std::string_view method, std::string_view text) {
  Value input = parse(text);
  platform::json::Object* object = input.if_object();
  // An input that is not an object has no members to complete and goes on as parsed.
  if (object == nullptr) return input;
  // A case's own instance_url wins; the check also keeps the appended member from being a second
  // one with the same key.
  if (!object->contains("instance_url")) object->append_new("instance_url", Value("https://send.example.com"));
  for (const PathInput& path : kPathInputs) {
    // A path input that the case gives itself is kept, as in the request test, which names its
    // campaign_id in the text.
    if (path.method == method && !object->contains(path.key)) object->append_new(std::string(path.key), path.value);
  }
  return input;
}

// One expectation for one call. The strings are owned because many cases are joined at run time
// from long texts and repeated elements, while the method is a view of a literal.
struct BodyCase {
  std::string_view method;
  std::string input;
  // The three kinds of outcome share one string without confusion: the bodies sent here are
  // objects and start with a brace, which neither "no body" nor a key does. The comparison is of
  // text, so the order of members and the written form of numbers count.
  std::string body;  // the compact body sent, "no body", or the key refused
};

// build_request sends the body; check_input builds the same body and refuses alike.
void expect_bodies(std::span<const BodyCase> cases) {
  // Each case is independent and checked with EXPECT, so one failure does not hide the ones after
  // it.
  for (const BodyCase& c : cases) {
    // Some inputs hold over 10,000 bytes, so the trace shows just the first 200. The cut is by
    // bytes and may split a two-byte character, which affects the failure message and nothing
    // else.
    SCOPED_TRACE(std::string(c.method) + " " + c.input.substr(0, 200));
    // The input is completed first, so a case's expected refusal speaks of the members that the
    // case itself shows or omits.
    EXPECT_EQ(testing::built_body(emailbison(), c.method, call_input(c.method, c.input)), c.body);
  }
}

// Builds texts that sit exactly on a length limit. The count is of copies, not bytes: 200 copies
// of a two-byte character make 400 bytes. A count of zero gives an empty text.
std::string repeated(std::string_view text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// A JSON array of `count` copies of an element, written compact.
std::string array_of(std::string_view element, std::size_t count) {
  // No space is written, so when the element is compact too, one result can stand both in the
  // input and in the expected body. For "7" and 3 the result is [7,7,7], and a count of zero gives
  // [].
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    // The comma goes before every element but the first, which leaves no trailing comma for the
    // parser to refuse.
    if (i > 0) out += ',';
    out += element;
  }
  return out + "]";
}

// Of the members here only sender_email_id is required. An optional text or flag of the wrong kind
// is dropped, but a recipient list of the wrong kind is refused: "message": 5 disappears while
// "cc_emails": null fails. An empty recipient list counts as not given.
TEST(EmailbisonBodies, ReplySend) {
  // At the limit of 200 characters but at twice that in bytes, so its acceptance shows that
  // characters are counted. One more letter makes 201 and is refused.
  const std::string subject_200 = repeated("\u00e9", 200);  // 400 bytes
  // 5119 two-byte characters and two letters make 10240 bytes in 5121 characters. The extra letter
  // of the refused case makes 10241 bytes, still far below 10240 characters, so only a count of
  // bytes refuses it.
  const std::string message_10240 = repeated("\u00e9", 5119) + "ab";
  // Written compact, because array_of puts this same text into the input and into the expected
  // body, where recipients are copied whole.
  const std::string recipient = R"({"name":"A","email_address":"a@example.com"})";
  // The id's range depends on how it is written: 18446744073709551615 passes as a JSON number, but
  // the same digits as a text are refused, since a text is read as a signed number. A fraction or
  // an exponent is refused even when the value is whole, as with 12.0 and 1e2.
  const BodyCase cases[] = {
      // Members in the body's order, whatever the input's; texts trimmed.
      {"reply_send",
       R"({"to_emails": [{"name": "A", "email_address": "a@example.com"}], "use_dedicated_ips": true,
           "content_type": " html ", "message": "  Hello  ", "subject": " Hi ", "sender_email_id": " 12 "})",
       R"({"sender_email_id":12,"subject":"Hi","message":"Hello","content_type":"html","use_dedicated_ips":true,)"
       R"("to_emails":[{"name":"A","email_address":"a@example.com"}]})"},
      // Optional members of the wrong kind, or blank, are left out.
      {"reply_send", R"({"sender_email_id": 12, "subject": "  ", "message": 5, "use_dedicated_ips": "true", "to_emails": [], "cc_emails": []})",
       R"({"sender_email_id":12})"},
      // The id: a whole number as written, a signed decimal text as a number.
      {"reply_send", R"({"sender_email_id": "+012"})", R"({"sender_email_id":12})"},
      {"reply_send", R"({"sender_email_id": " -3 "})", R"({"sender_email_id":-3})"},
      {"reply_send", R"({"sender_email_id": 18446744073709551615})", R"({"sender_email_id":18446744073709551615})"},
      {"reply_send", R"({"sender_email_id": -9223372036854775808})", R"({"sender_email_id":-9223372036854775808})"},
      {"reply_send", R"({})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": 1.5})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": 12.0})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": 1e2})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": "abc"})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": "18446744073709551615"})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": true})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": null})", "sender_email_id"},
      // The subject counts characters, the message bytes, both trimmed.
      {"reply_send", R"({"sender_email_id": 1, "subject": "  )" + subject_200 + R"(  "})",
       R"({"sender_email_id":1,"subject":")" + subject_200 + R"("})"},
      {"reply_send", R"({"sender_email_id": 1, "subject": ")" + subject_200 + R"(a"})", "subject"},
      {"reply_send", R"({"sender_email_id": 1, "message": " )" + message_10240 + R"( "})",
       R"({"sender_email_id":1,"message":")" + message_10240 + R"("})"},
      {"reply_send", R"({"sender_email_id": 1, "message": ")" + message_10240 + R"(a"})", "message"},
      // Recipients: up to 50 objects with an "@" in "email_address", copied whole.
      {"reply_send", R"({"sender_email_id": 1, "bcc_emails": )" + array_of(recipient, 50) + "}",
       R"({"sender_email_id":1,"bcc_emails":)" + array_of(recipient, 50) + "}"},
      {"reply_send", R"({"sender_email_id": 1, "bcc_emails": )" + array_of(recipient, 51) + "}", "bcc_emails"},
      {"reply_send", R"({"sender_email_id": 1, "to_emails": [{"email_address": "a.example.com"}]})", "to_emails"},
      {"reply_send", R"({"sender_email_id": 1, "to_emails": [{"address": "a@example.com"}]})", "to_emails"},
      {"reply_send", R"({"sender_email_id": 1, "to_emails": ["a@example.com"]})", "to_emails"},
      {"reply_send", R"({"sender_email_id": 1, "to_emails": {"email_address": "a@example.com"}})", "to_emails"},
      {"reply_send", R"({"sender_email_id": 1, "cc_emails": null})", "cc_emails"},
      // The first failure in the body's order wins.
      {"reply_send", R"({"to_emails": 1, "subject": ")" + subject_200 + R"(a"})", "sender_email_id"},
      {"reply_send", R"({"sender_email_id": 1, "to_emails": 1, "subject": ")" + subject_200 + R"(a"})", "subject"},
  };
  expect_bodies(cases);
}

// Creating needs an e-mail and a first name and puts "existing_lead_behavior" first in the body.
// Updating requires neither and sends no such member. There an e-mail of the wrong kind, such as
// 5, is left out, while a text without an "@" is still refused.
TEST(EmailbisonBodies, LeadCreateAndUpdate) {
  // The two forms of a custom variable have different rules. In the list a value must be present
  // and be a text or null, so 3 is refused and null is kept. In the dotted form 7 becomes "7", but
  // null and an array are refused. In the merged case Oslo's entry goes, tier stays first, and
  // city follows it with the new value, spaces included.
  const BodyCase cases[] = {
      {"lead_create",
       R"({"notes": "n", "email": " jane@example.com ", "title": "  ", "first_name": " Jane ", "company": "Acme",
           "last_name": "Doe"})",
       R"({"existing_lead_behavior":"patch","first_name":"Jane","email":"jane@example.com","last_name":"Doe",)"
       R"("company":"Acme","notes":"n"})"},
      // A custom_variables.<name> member replaces that name and moves it to the end,
      // as text: an untrimmed text, a number as written, a boolean.
      {"lead_create",
       R"({"email": "j@example.com", "first_name": "J", "custom_variables.city": "  Bergen ",
           "custom_variables": [{"name": "city", "value": "Oslo"}, {"name": "tier", "value": null, "extra": 1}],
           "custom_variables.size": 7, "custom_variables.score": 1.50, "custom_variables.vip": false})",
       R"({"existing_lead_behavior":"patch","first_name":"J","email":"j@example.com","custom_variables":[)"
       R"({"name":"tier","value":null,"extra":1},{"name":"city","value":"  Bergen "},{"name":"size","value":"7"},)"
       R"({"name":"score","value":"1.50"},{"name":"vip","value":"false"}]})"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": []})",
       R"({"existing_lead_behavior":"patch","first_name":"J","email":"j@example.com","custom_variables":[]})"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables.": "x"})", "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables.a": null})", "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables.a": ["x"]})", "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": null})", "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": {"a": "b"}})",
       "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": [{"name": "", "value": "x"}]})",
       "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": [{"name": "a"}]})",
       "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": [{"name": "a", "value": 3}]})",
       "custom_variables"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J", "custom_variables": ["a"]})",
       "custom_variables"},
      // The list is checked only after the named members are merged in: an element
      // whose value would be refused passes once a later member replaces it.
      {"lead_create",
       R"({"email": "j@example.com", "first_name": "J", "custom_variables": [{"name": "a", "value": 3}], "custom_variables.a": "1"})",
       R"({"existing_lead_behavior":"patch","first_name":"J","email":"j@example.com","custom_variables":[{"name":"a","value":"1"}]})"},
      {"lead_create", R"({"email": "j.example.com", "first_name": "J"})", "email"},
      {"lead_create", R"({"email": "j@example.com", "first_name": "  "})", "first_name"},
      // The e-mail is also the path: without it the path fails first.
      {"lead_create", R"({"first_name": "J"})", "email"},
      // An update sends what it is given, and the empty object for nothing.
      {"lead_update", R"({})", R"({})"},
      {"lead_update", R"({"first_name": " Jo ", "email": 5, "custom_variables.x": "1"})",
       R"({"first_name":"Jo","custom_variables":[{"name":"x","value":"1"}]})"},
      {"lead_update", R"({"email": " jo@example.com ", "company": "  "})", R"({"email":"jo@example.com"})"},
      {"lead_update", R"({"email": "nope"})", "email"},
  };
  expect_bodies(cases);
}

// Ids in a list are looser than a single id. A text that is no number passes unchanged in
// lead_ids, even one of two spaces, but an empty text is refused. lead_add_to_campaign takes one
// lead_id, refuses "x", and sends the number as a list of one.
TEST(EmailbisonBodies, LeadIdsAndSenderIds) {
  // A single bad element refuses the whole list under the list's key; it is not skipped. Size
  // limits are 1 to 100 leads and at most 50 senders. Numbers past the unsigned 64-bit range show
  // the split between kinds: 18446744073709551616 as a number is refused, while a text of twenty
  // nines is sent as that text.
  const BodyCase cases[] = {
      // Whole numbers as written, signed decimal texts as numbers, other texts unchanged.
      {"lead_enroll", R"({"allow_parallel_sending": false, "lead_ids": ["12", 13, "abc", " 14 ", "  ", "+015", -5]})",
       R"({"lead_ids":[12,13,"abc",14,"  ",15,-5],"allow_parallel_sending":false})"},
      {"lead_enroll", R"({"lead_ids": [18446744073709551615, "99999999999999999999"], "allow_parallel_sending": 1})",
       R"({"lead_ids":[18446744073709551615,"99999999999999999999"]})"},
      {"lead_enroll", R"({"lead_ids": )" + array_of("1", 100) + "}", R"({"lead_ids":)" + array_of("1", 100) + "}"},
      {"lead_enroll", R"({"lead_ids": )" + array_of("1", 101) + "}", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": []})", "lead_ids"},
      {"lead_enroll", R"({})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": "12"})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [12, true]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [12, ""]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [12, null]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [12, [13]]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [12, {"id": 13}]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [1.5]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [1e3]})", "lead_ids"},
      {"lead_enroll", R"({"lead_ids": [18446744073709551616]})", "lead_ids"},
      {"lead_add_to_campaign", R"({"lead_id": " 42 ", "allow_parallel_sending": true})",
       R"({"lead_ids":[42],"allow_parallel_sending":true})"},
      {"lead_add_to_campaign", R"({"lead_id": 42, "allow_parallel_sending": "yes"})", R"({"lead_ids":[42]})"},
      {"lead_add_to_campaign", R"({"lead_id": "x"})", "lead_id"},
      {"lead_add_to_campaign", R"({})", "lead_id"},
      {"sender_attach", R"({"sender_email_ids": [1, "2"]})", R"({"sender_email_ids":[1,2]})"},
      {"sender_attach", R"({"sender_email_ids": )" + array_of("\"7\"", 50) + "}",
       R"({"sender_email_ids":)" + array_of("7", 50) + "}"},
      {"sender_attach", R"({"sender_email_ids": )" + array_of("7", 51) + "}", "sender_email_ids"},
      {"sender_remove", R"({"sender_email_ids": ["a1"]})", R"({"sender_email_ids":["a1"]})"},
      {"sender_remove", R"({"sender_email_ids": [false]})", "sender_email_ids"},
  };
  expect_bodies(cases);
}

// The two methods share their members, but composing needs at least one entry in to_emails, while
// forwarding accepts none and drops an empty list. The body's order is not that of reply_send:
// recipients come first and the two ids last.
TEST(EmailbisonBodies, ReplyComposeAndForward) {
  // 5120 two-byte characters make exactly 10240 bytes, the most a message may have; the letter
  // added in the last case makes 10241.
  const std::string message_10240 = repeated("\u00e9", 5120);
  // The sender id is optional here, unlike in reply_send, but a given null is not treated as
  // absent and is refused. Forwarding with nothing given sends an empty object, which is not the
  // same outcome as "no body".
  const BodyCase cases[] = {
      {"reply_compose",
       R"({"reply_template_id": 8, "sender_email_id": "7", "use_dedicated_ips": 1, "inject_previous_email_body": false,
           "reply_all": true, "content_type": "text", "message": " m ", "bcc_emails": [{"email_address": "b@example.com"}],
           "to_emails": [{"email_address": "a@example.com"}]})",
       R"({"to_emails":[{"email_address":"a@example.com"}],"bcc_emails":[{"email_address":"b@example.com"}],)"
       R"("message":"m","content_type":"text","reply_all":true,"inject_previous_email_body":false,)"
       R"("sender_email_id":7,"reply_template_id":8})"},
      {"reply_compose", R"({})", "to_emails"},
      {"reply_compose", R"({"to_emails": []})", "to_emails"},
      {"reply_forward", R"({})", R"({})"},
      {"reply_forward", R"({"to_emails": [], "cc_emails": [{"email_address": "c@example.com"}]})",
       R"({"cc_emails":[{"email_address":"c@example.com"}]})"},
      {"reply_forward", R"({"cc_emails": [{"email_address": "c"}]})", "cc_emails"},
      // The two ids only when given, and then they must be whole numbers.
      {"reply_forward", R"({"sender_email_id": null})", "sender_email_id"},
      {"reply_forward", R"({"reply_template_id": "x"})", "reply_template_id"},
      {"reply_forward", R"({"message": ")" + message_10240 + R"("})", R"({"message":")" + message_10240 + R"("})"},
      {"reply_forward", R"({"message": ")" + message_10240 + R"(a"})", "message"},
  };
  expect_bodies(cases);
}

// Names are trimmed and then limited to 80 characters. A schedule needs both times, a zone and a
// boolean for each of the seven days; save_as_template appears in the body only in the case that
// gives it.
TEST(EmailbisonBodies, CustomVariableAndSchedule) {
  // 80 characters in 160 bytes, so a limit counted in bytes would refuse the case that must pass.
  const std::string name_80 = repeated("\u00fc", 80);
  // Sunday is left out on purpose: the cases that use this text directly test a missing or
  // mistyped last day. It has no braces, so other members can be joined to it.
  constexpr std::string_view kWeek =
      R"("monday": true, "tuesday": true, "wednesday": true, "thursday": true, "friday": true, "saturday": false)";
  // The complete week for the input, still without braces and with spaces after the commas, so it
  // cannot serve as expected text.
  const std::string week = std::string(kWeek) + R"(, "sunday": false)";
  // The compact start of an expected body. It opens the object and ends in a comma, so each case
  // must append at least the times and the closing brace.
  const std::string week_body =
      R"({"monday":true,"tuesday":true,"wednesday":true,"thursday":true,"friday":true,"saturday":false,"sunday":false,)";
  // Makes an input in which all but the two times is valid, so a refusal can be blamed on the time
  // under test. The week is captured by reference and must outlive the calls, which it does as a
  // local of the same test.
  const auto schedule = [&](std::string_view start, std::string_view end) {
    return "{" + week + R"(, "start_time": ")" + std::string(start) + R"(", "end_time": ")" + std::string(end) +
           R"(", "timezone": "Europe/Oslo"})";
  };
  // After trimming, a time must be two digits, a colon and two digits, from 00:00 to 23:59. So
  // 9:00, 24:00 and 12:60 are refused, and so are digits outside ASCII. The end need not come
  // after the start: 00:00 to 00:00 is sent as it is.
  const BodyCase cases[] = {
      {"custom_variables_create", R"({"name": "  City "})", R"({"name":"City"})"},
      {"custom_variables_create", R"({"name": " )" + name_80 + R"( "})", R"({"name":")" + name_80 + R"("})"},
      {"custom_variables_create", R"({"name": ")" + name_80 + R"(x"})", "name"},
      {"custom_variables_create", R"({"name": 5})", "name"},
      {"campaign_schedule_create",
       R"({"save_as_template": true, "timezone": " Europe/Oslo ", "end_time": "23:59", "start_time": " 09:00 ", )" + week +
           "}",
       week_body + R"("start_time":"09:00","end_time":"23:59","timezone":"Europe/Oslo","save_as_template":true})"},
      {"campaign_schedule_create", schedule("00:00", "00:00"),
       week_body + R"("start_time":"00:00","end_time":"00:00","timezone":"Europe/Oslo"})"},
      {"campaign_schedule_create", schedule("9:00", "10:00"), "start_time"},
      {"campaign_schedule_create", schedule("24:00", "10:00"), "start_time"},
      {"campaign_schedule_create", schedule("12:60", "10:00"), "start_time"},
      {"campaign_schedule_create", schedule("12-30", "10:00"), "start_time"},
      {"campaign_schedule_create", schedule("0900", "10:00"), "start_time"},
      {"campaign_schedule_create", schedule("\u0661\u0662:00", "10:00"), "start_time"},
      {"campaign_schedule_create", schedule("10:00", "10:0"), "end_time"},
      // The times, then the zone, then the days.
      {"campaign_schedule_create", "{" + std::string(kWeek) + R"(, "start_time": "9", "end_time": "10:00"})",
       "start_time"},
      {"campaign_schedule_create", "{" + std::string(kWeek) + R"(, "start_time": "09:00", "end_time": "10:00"})",
       "timezone"},
      {"campaign_schedule_create",
       "{" + std::string(kWeek) + R"(, "start_time": "09:00", "end_time": "10:00", "timezone": "UTC"})", "sunday"},
      {"campaign_schedule_create",
       "{" + std::string(kWeek) + R"(, "sunday": "false", "start_time": "09:00", "end_time": "10:00", "timezone": "UTC"})",
       "sunday"},
      {"campaign_schedule_create",
       R"({"monday": null, "start_time": "09:00", "end_time": "10:00", "timezone": "UTC"})", "monday"},
  };
  expect_bodies(cases);
}

// A step of the usual members, with the given members set over them.
std::string step(std::string_view members = "") {
  // A step that passes on sequence_create without changes. It has no id, so cases for
  // sequence_update must give one.
  Value built = parse(R"({"email_subject": "S", "email_body": "B", "wait_in_days": 0, "order": 1})");
  // The members come without braces, and the default empty text makes an empty object, which
  // changes nothing. They must be valid JSON, joined by commas.
  Value given = parse("{" + std::string(members) + "}");
  for (platform::json::Member& member : *given.if_object()) {
    // Setting replaces a usual member instead of repeating its key: step with "order": 2 yields
    // one order, 2. The key and value are moved out of a local that is not read again.
    built.if_object()->set(std::move(member.key), std::move(member.value));
  }
  // Goes through the JSON writer, so a case that depends on how a number was written must not use
  // this helper if the writer would change it.
  return write_compact(built);
}

// What the body holds for an unchanged step: the two flags are filled in as false although the
// input has neither. It has no braces because an update puts the id in front of these members.
constexpr std::string_view kStepBody =
    R"("email_subject":"S","email_body":"B","wait_in_days":0,"order":1,"variant":false,"thread_reply":false)";

// The body of one step with the given numbers, a variant when `variant_from` is
// given (its member, with a leading comma).
std::string sequence_of_one(std::string_view numbers, std::string_view variant_from = "") {
  // The flag follows from whether a base is given, so the two cannot disagree. With
  // "wait_in_days":0,"order":1 and a base of 2, the step ends in
  // "variant":true,"thread_reply":false,"variant_from_step":2. The numbers are passed in plain
  // digits, the form in which they must be sent.
  return R"({"title":"T","sequence_steps":[{"email_subject":"S","email_body":"B",)" + std::string(numbers) +
         R"(,"variant":)" + (variant_from.empty() ? "false" : "true") + R"(,"thread_reply":false)" +
         std::string(variant_from) + "}]}";
}

// Joins the text in unchecked, so cases can also pass an empty list or a step that is no object,
// such as 7. Several steps must arrive already separated by commas.
std::string steps_input(std::string_view steps) {
  return R"({"title": "T", "sequence_steps": [)" + std::string(steps) + "]}";
}

// Creating and updating differ in how steps are named. A create drops a step's id and takes a
// variant's base from variant_from_step. An update needs an id in every step, puts it first and
// reads the base from variant_from_step_id. Giving the other method's base member is refused as
// "variant".
TEST(EmailbisonBodies, Sequences) {
  // 120 characters in 240 bytes, the longest title accepted. It is counted after trimming, so the
  // spaces around it in the passing case cost nothing.
  const std::string title_120 = repeated("\u00df", 120);
  // 198 characters and two spaces make 200 and must be sent with the spaces. The refused case adds
  // a letter at the end, making 201. Trimmed, that text would lose its leading space and pass at
  // 200, so the refusal shows that nothing is trimmed before counting.
  const std::string subject_200 = " " + repeated("\u00e9", 198) + " ";
  // Built like the subject: 1 + 10238 + 1 bytes reach the limit of 10240, and a letter at the end
  // makes 10241, which only an untrimmed count refuses.
  const std::string body_10240 = " " + repeated("b", 10238) + " ";
  // The expected form of step() on create, where no id is sent.
  const std::string one = "{" + std::string(kStepBody) + "}";
  std::string eight_steps;
  std::string eight_bodies;
  // Eight steps are the most a sequence may have; a ninth is added to this text for the refusal.
  // All eight have order 1, so repeated orders are accepted.
  for (int i = 0; i < 8; ++i) {
    eight_steps += (i > 0 ? "," : "") + step();
    // Kept in step with the input text, comma for comma, so both lists have the same length.
    eight_bodies += (i > 0 ? "," : "") + one;
  }
  // Wait days may be 0 and order starts at 1. Both are judged by exact value, not by spelling:
  // 1.5e1 is sent as 15 and 10e-1 as 1. 1e19 still fits in an unsigned 64-bit number, 1e20 does
  // not. Step ids are not trimmed, unlike lead ids: "42" becomes 42 but " 42" stays a text. A step
  // of 7 fails as email_subject on create and as sequence_steps on update, where the id comes
  // first.
  const BodyCase cases[] = {
      {"sequence_create",
       R"({"sequence_steps": [{"id": 5, "thread_reply": true, "variant": "yes", "order": 2, "wait_in_days": 3,
           "email_body": " B ", "email_subject": " S "}], "title": "  T  "})",
       R"({"title":"T","sequence_steps":[{"email_subject":" S ","email_body":" B ","wait_in_days":3,"order":2,)"
       R"("variant":false,"thread_reply":true}]})"},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": 1, "variant_from_step_id": 9)")),
       R"({"title":"T","sequence_steps":[{"email_subject":"S","email_body":"B","wait_in_days":0,"order":1,)"
       R"("variant":true,"thread_reply":false,"variant_from_step":1}]})"},
      {"sequence_create", steps_input(step(R"("variant": true)")), "variant"},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step_id": 1)")), "variant"},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": "1")")), "variant"},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": -1)")), "variant"},
      {"sequence_create", R"({"title": " )" + title_120 + R"( ", "sequence_steps": [)" + step() + "]}",
       R"({"title":")" + title_120 + R"(","sequence_steps":[)" + one + "]}"},
      {"sequence_create", R"({"title": ")" + title_120 + R"(x", "sequence_steps": [)" + step() + "]}", "title"},
      {"sequence_create", R"({"sequence_steps": [)" + step() + "]}", "title"},
      {"sequence_create", steps_input(eight_steps), R"({"title":"T","sequence_steps":[)" + eight_bodies + "]}"},
      {"sequence_create", steps_input(eight_steps + "," + step()), "sequence_steps"},
      {"sequence_create", steps_input(""), "sequence_steps"},
      {"sequence_create", R"({"title": "T", "sequence_steps": {"a": 1}})", "sequence_steps"},
      {"sequence_create", R"({"title": "T"})", "sequence_steps"},
      {"sequence_create", steps_input("7"), "email_subject"},
      // Subject and body are counted untrimmed: characters, then bytes.
      {"sequence_create", steps_input(step(R"("email_subject": ")" + subject_200 + R"(")")),
       R"({"title":"T","sequence_steps":[{"email_subject":")" + subject_200 +
           R"(","email_body":"B","wait_in_days":0,"order":1,"variant":false,"thread_reply":false}]})"},
      {"sequence_create", steps_input(step(R"("email_subject": ")" + subject_200 + R"(x")")), "email_subject"},
      {"sequence_create", steps_input(step(R"("email_subject": "")")), "email_subject"},
      {"sequence_create", steps_input(step(R"("email_body": ")" + body_10240 + R"(")")),
       R"({"title":"T","sequence_steps":[{"email_subject":"S","email_body":")" + body_10240 +
           R"(","wait_in_days":0,"order":1,"variant":false,"thread_reply":false}]})"},
      {"sequence_create", steps_input(step(R"("email_body": ")" + body_10240 + R"(x")")), "email_body"},
      {"sequence_create", steps_input(step(R"("email_body": "")")), "email_body"},
      {"sequence_create", steps_input(step(R"("wait_in_days": "3")")), "wait_in_days"},
      {"sequence_create", steps_input(step(R"("wait_in_days": 1.5)")), "wait_in_days"},
      {"sequence_create", steps_input(step(R"("wait_in_days": -1)")), "wait_in_days"},
      // Written out, as the step's compact text would write -0 as 0.
      {"sequence_create", steps_input(R"({"email_subject": "S", "email_body": "B", "wait_in_days": -0, "order": 1})"),
       "wait_in_days"},
      {"sequence_create", steps_input(step(R"("wait_in_days": 1e20)")), "wait_in_days"},
      // A whole number in any written form is read exactly and sent in plain digits.
      {"sequence_create", steps_input(step(R"("wait_in_days": 3.0, "order": 1e1)")),
       sequence_of_one(R"("wait_in_days":3,"order":10)")},
      {"sequence_create", steps_input(step(R"("wait_in_days": 0e5, "order": 1.5e1)")),
       sequence_of_one(R"("wait_in_days":0,"order":15)")},
      {"sequence_create", steps_input(step(R"("wait_in_days": 1e19, "order": 18446744073709551615)")),
       sequence_of_one(R"("wait_in_days":10000000000000000000,"order":18446744073709551615)")},
      {"sequence_create", steps_input(step(R"("order": 18446744073709551616)")), "order"},
      {"sequence_create", steps_input(step(R"("order": 10e-1)")), sequence_of_one(R"("wait_in_days":0,"order":1)")},
      {"sequence_create", steps_input(step(R"("order": 0.0)")), "order"},
      {"sequence_create", steps_input(step(R"("order": 0)")), "order"},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": 2.0)")),
       sequence_of_one(R"("wait_in_days":0,"order":1)", R"(,"variant_from_step":2)")},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": 1e19)")),
       sequence_of_one(R"("wait_in_days":0,"order":1)", R"(,"variant_from_step":10000000000000000000)")},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": 2.5)")), "variant"},
      {"sequence_create", steps_input(step(R"("variant": true, "variant_from_step": 1e20)")), "variant"},
      {"sequence_create", steps_input(R"({"email_subject": "S", "email_body": "B", "wait_in_days": 0})"), "order"},
      // The first failing step decides, whichever member it is.
      {"sequence_create", steps_input(step() + "," + step(R"("email_body": "")") + "," + step(R"("email_subject": "")")),
       "email_body"},
      // On update every step names its id, and a variant its base by "variant_from_step_id".
      {"sequence_update",
       steps_input(step(R"("id": "42")") + "," + step(R"("id": "ab1")") + "," + step(R"("id": "+7")") + "," +
                   step(R"("id": " 42")") + "," + step(R"("id": 1.5, "variant": true, "variant_from_step_id": 3)")),
       R"({"title":"T","sequence_steps":[{"id":42,)" + std::string(kStepBody) + R"(},{"id":"ab1",)" +
           std::string(kStepBody) + R"(},{"id":7,)" + std::string(kStepBody) + R"(},{"id":" 42",)" +
           std::string(kStepBody) +
           R"(},{"id":1.5,"email_subject":"S","email_body":"B","wait_in_days":0,"order":1,"variant":true,)"
           R"("thread_reply":false,"variant_from_step_id":3}]})"},
      {"sequence_update", steps_input(step()), "sequence_steps"},
      {"sequence_update", steps_input(step(R"("id": "")")), "sequence_steps"},
      {"sequence_update", steps_input(step(R"("id": null)")), "sequence_steps"},
      {"sequence_update", steps_input("7"), "sequence_steps"},
      {"sequence_update", steps_input(step(R"("id": 1, "variant": true, "variant_from_step": 3)")), "variant"},
  };
  expect_bodies(cases);
}

// Guards the methods outside the special body rules. Pausing sends no body even when the input has
// a spare member, and mark_read sends its fixed "read" without the caller giving it.
TEST(EmailbisonBodies, OtherMethodsKeepTheirDeclaredBody) {
  // The instance address and the ids that call_input adds are absent from these expected bodies,
  // so a path input that leaked into a body would fail here.
  const BodyCase cases[] = {
      {"campaign_pause", R"({"anything": 1})", "no body"},
      {"campaign_resume", R"({})", "no body"},
      {"campaign_create", R"({"name": "Spring", "type": "outbound"})", R"({"name":"Spring","type":"outbound"})"},
      {"campaign_update", R"({"name": "Spring", "plain_text": true})", R"({"name":"Spring","plain_text":true})"},
      {"mark_read", R"({})", R"({"read":true})"},
      {"tags_list", R"({})", "no body"},
  };
  expect_bodies(cases);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Checks the rest of the request, which the body cases leave out: address, verb and headers. A
// header that names a content type must appear with a body and be absent without one.
TEST(EmailbisonBodies, RequestsCarryAContentTypeExactlyWithABody) {
  struct Case {
    std::string_view method;
    // A view, so a text that is joined at run time needs an owner that lives as long as the table.
    std::string_view input;
    std::string_view url;
    model::Verb verb;
    // Stated apart from the verb because the verb does not decide it: here a PATCH goes without a
    // body and a DELETE carries one.
    bool has_body;
  };
  // Held in a named local because the case below keeps only a view of it; a temporary would be
  // gone before the loop reads it. The step has an id because an update refuses steps without one.
  const std::string sequence = R"({"sequence_id": 9, "title": "T", "sequence_steps": [)" + step(R"("id": 1)") + "]}";
  // Each id in an input reappears in its address, and the "@" of the e-mail is percent-encoded
  // there as %40, since it becomes a path segment.
  const Case cases[] = {
      {"campaign_pause", R"({"campaign_id": 7})", "https://send.example.com/api/campaigns/7/pause", model::Verb::patch,
       false},
      {"sender_remove", R"({"campaign_id": 7, "sender_email_ids": [1]})",
       "https://send.example.com/api/campaigns/7/remove-sender-emails", model::Verb::delete_, true},
      {"lead_create", R"({"email": "j@example.com", "first_name": "J"})",
       "https://send.example.com/api/leads/create-or-update/j%40example.com", model::Verb::post, true},
      {"sequence_update", sequence,
       "https://send.example.com/api/campaigns/v1.1/sequence-steps/9", model::Verb::put, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    auto request = emailbison().build_request(c.method, call_input(c.method, c.input));
    // Must stop the test, not just record a failure, because the lines after it read the request.
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->url.view(), c.url);
    EXPECT_EQ(request->verb, c.verb);
    // Only the presence of a body is checked here; its content is covered by the cases above.
    EXPECT_EQ(request->body.has_value(), c.has_body);
    Pairs headers;
    // Copied into owned strings in the order of the request, so the comparison covers names,
    // values, order and number of headers.
    for (const kit::ProviderHeader& header : request->headers) headers.emplace_back(header.name.view(), header.value.view());
    // An empty list is expected without a body, so any header at all fails there. The parentheses
    // around the choice are needed: the preprocessor does not group by braces and would take the
    // comma inside them as the start of another macro argument.
    EXPECT_EQ(headers, (c.has_body ? Pairs{{"Content-Type", "application/json"}} : Pairs{}));
  }
}

}  // namespace
}  // namespace korvela::connectors

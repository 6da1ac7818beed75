// emailbison's answers through the registry: the results map_answer gives, what
// is_miss makes of them, and the code of a rejected e-mail address.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/provider_cases.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using testing::parse;

// Pins what the emailbison integration makes of hand-written answers. In the mapping tests a table
// of AnswerCase goes to expect_answers, which completes the expected text, maps the answer,
// compares the two as text and then asks is_miss about the mapped result. Two further tests skip
// the mapping: one gives results straight to is_miss, the other asks error_code about raw answers.
// Every case stands alone, so rows can be added or moved freely.
const kit::ProviderIntegration& emailbison() { return kit::testing::builtin_provider("emailbison"); }

// Both JSON members are views of literals. The result is compared as text, so it must be written
// compactly and with its members in the order the mapping gives them.
struct AnswerCase {
  std::string_view method;
  std::string_view answer;
  std::string_view result;  // after "provider" and "operation"
  bool miss;                // is_miss of that result
};

void expect_answers(std::span<const AnswerCase> cases) {
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.answer));
    // Left without its closing brace, so that the next line can add the result's members or close
    // it at once.
    const std::string start = R"({"provider":"emailbison","operation":")" + std::string(c.method) + "\"";
    // The comma is written only when something follows. For campaign_resume with an empty "data"
    // the whole expected text is {"provider":"emailbison","operation":"campaign_resume"}.
    const std::string expected = c.result.empty() ? start + "}" : start + "," + std::string(c.result) + "}";
    const std::string mapped = testing::mapped_answer(emailbison(), c.method, parse(c.answer));
    EXPECT_EQ(mapped, expected);
    // Judges the text that was really mapped, not the expected one, so a wrong mapping can fail
    // this check as well.
    EXPECT_EQ(emailbison().is_miss(c.method, parse(mapped)), c.miss);
  }
}

TEST(EmailbisonAnswers, MarkMethodsGiveOneFlag) {
  // Only a JSON boolean is taken from the answer. The text "false" is passed over and the method's
  // own value stands: true for mark_read, false for mark_unread. A boolean wins even against the
  // method's name, as in the third row. A null "data" still stands for the data, so the
  // "interested" beside it is not read and mark_not_interested gives false.
  const AnswerCase cases[] = {
      {"mark_read", R"({"data": {"read": "false"}})", R"("read":true)", false},
      {"mark_unread", R"({"data": {"read": "false"}})", R"("read":false)", false},
      {"mark_read", R"({"data": {"read": false}})", R"("read":false)", false},
      {"mark_unread", R"({"read": true})", R"("read":true)", false},
      {"mark_interested", R"([{"interested": false}])", R"("interested":true)", false},
      {"mark_not_interested", R"({"data": null, "interested": true})", R"("interested":false)", false},
      {"mark_not_interested", R"({"data": {"interested": true}})", R"("interested":true)", false},
  };
  expect_answers(cases);
}

TEST(EmailbisonAnswers, RepliesGiveTheirIdMessageAndWhetherSent) {
  // "sent" is false only for a boolean false; a missing "success" or the text "false" leaves it
  // true. The id is copied in any form, even null or an object, while a message is dropped when it
  // is empty or no text; " Queued " keeps its spaces. An id that is present, even null, makes an
  // unsent reply no miss, but unsent without an id is one.
  const AnswerCase cases[] = {
      {"reply_send", R"({"data": {"reply": {"id": null}, "success": false}})", R"("reply_id":null,"sent":false)", false},
      {"reply_send", R"({"data": {"reply": {"id": {"n": 1}}, "message": "Sent", "success": true}})",
       R"("reply_id":{"n":1},"message":"Sent","sent":true)", false},
      {"reply_compose", R"({"data": {"message": ""}})", R"("sent":true)", false},
      {"reply_forward", R"({"data": {"id": 77, "message": " Queued ", "success": "false"}})",
       R"("reply_id":77,"message":" Queued ","sent":true)", false},
      // A "reply" of any kind stands for the data: one that is no object has no id.
      {"reply_send", R"({"data": {"reply": "x", "id": 5, "success": false}})", R"("sent":false)", true},
      {"reply_send", R"({"id": 5, "success": false, "message": 3})", R"("reply_id":5,"sent":false)", false},
      {"reply_send", R"("ok")", R"("sent":true)", false},
  };
  expect_answers(cases);
}

TEST(EmailbisonAnswers, LeadsAndSenders) {
  // "status" is fixed by the method: the answer's "x" does not replace "created". Empty and null
  // names or addresses are left out, yet a null id stays as "lead_id":null. For senders a
  // "success" inside "data" has no effect, so the first sender_attach row gives true, while a
  // false at the top gives false.
  const AnswerCase cases[] = {
      {"lead_create", R"({"data": {"id": 1001, "email": "jane@example.com", "first_name": "", "status": "x"}})",
       R"("lead_id":1001,"email":"jane@example.com","status":"created")", false},
      {"lead_create", R"({"id": "a1", "first_name": "Jane", "email": null})",
       R"("lead_id":"a1","first_name":"Jane","status":"created")", false},
      {"lead_update", R"({"data": "text"})", R"("status":"updated")", false},
      {"lead_update", R"({"data": {"id": null}})", R"("lead_id":null,"status":"updated")", false},
      // Senders read the whole answer, not its data.
      {"sender_attach", R"({"data": {"success": false}, "message": "Attached"})", R"("attached":true,"message":"Attached")",
       false},
      {"sender_attach", R"({"success": false})", R"("attached":false)", false},
      {"sender_remove", R"({"data": {"success": false}})", R"("removed":true)", false},
      {"sender_remove", R"({"success": false, "message": ""})", R"("removed":false)", false},
      {"sender_remove", R"(null)", R"("removed":true)", false},
  };
  expect_answers(cases);
}

TEST(EmailbisonAnswers, CustomVariablesSayWhetherTheListIsComplete) {
  // Either sign of a further page makes the list incomplete: a "next" link that is present and not
  // null, even false, or a current page below the last. Page 1 of 2 is incomplete, page 3 of 2
  // complete. A page number that cannot be read counts as no sign, so "1" of 2 is complete. The
  // largest unsigned 64-bit number must still be read, or its row would turn complete.
  const AnswerCase cases[] = {
      {"custom_variables_list", R"({"data": [{"id": 1}], "links": {"next": null}, "meta": {"current_page": 1, "last_page": 1}})",
       R"("custom_variables":[{"id":1}],"complete":true)", false},
      {"custom_variables_list", R"({"data": [], "meta": {"current_page": 1, "last_page": 2}})",
       R"("custom_variables":[],"complete":false)", false},
      {"custom_variables_list", R"({"data": [], "links": {"next": "https://send.example.com/api/custom-variables?page=2"}})",
       R"("custom_variables":[],"complete":false)", false},
      {"custom_variables_list", R"({"data": [], "links": {"next": false}})", R"("custom_variables":[],"complete":false)",
       false},
      // Page numbers read only when written with digits alone.
      {"custom_variables_list", R"({"data": [], "meta": {"current_page": 1.0, "last_page": 2}})",
       R"("custom_variables":[],"complete":true)", false},
      {"custom_variables_list", R"({"data": [], "meta": {"current_page": "1", "last_page": 2}})",
       R"("custom_variables":[],"complete":true)", false},
      {"custom_variables_list", R"({"data": [], "meta": {"current_page": 1, "last_page": 2e0}})",
       R"("custom_variables":[],"complete":true)", false},
      {"custom_variables_list", R"({"data": [], "meta": {"current_page": 3, "last_page": 2}})",
       R"("custom_variables":[],"complete":true)", false},
      {"custom_variables_list", R"({"data": [], "meta": {"current_page": 1, "last_page": 18446744073709551615}})",
       R"("custom_variables":[],"complete":false)", false},
      {"custom_variables_list", R"([{"name": "city"}])", R"("custom_variables":[{"name":"city"}],"complete":true)", false},
      // Without a list the result holds none, and counts as a miss.
      {"custom_variables_list", R"({"data": {"name": "city"}})", R"("complete":true)", true},
  };
  expect_answers(cases);
}

TEST(EmailbisonAnswers, DeclaredOutputsStandForTheOtherMethods) {
  // The numeric id 42 becomes the text "42" in "campaign_id", but stays a number inside
  // "campaign". Without an id campaign_get and campaign_update miss, even with a name. An empty
  // campaign list is a hit, a missing one a miss. lead_get and campaign_resume can both end with
  // nothing but provider and operation, yet only campaign_resume then misses, so the rule depends
  // on the method.
  const AnswerCase cases[] = {
      // A found campaign carries "campaign_id", so it is a hit.
      {"campaign_get", R"({"data": {"id": 42, "name": "Spring"}})",
       R"("campaign_id":"42","campaign":{"id":42,"name":"Spring"})", false},
      {"campaign_get", R"({"data": {"name": "Spring"}})", R"("campaign":{"name":"Spring"})", true},
      {"campaign_create", R"({"data": {"id": 5, "name": "N", "status": "draft"}})",
       R"("campaign_id":"5","name":"N","status":"draft")", false},
      {"campaign_update", R"({"data": {"name": "N"}})", R"("name":"N")", true},
      {"lead_enroll", R"({"data": {"success": true, "message": "ok"}})", R"("success":true,"message":"ok")", false},
      {"lead_add_to_campaign", R"({"data": {"success": false}})", R"("success":false)", true},
      {"campaign_pause", R"({"data": {"id": 1, "status": "paused"}})", R"("campaign_id":"1","status":"paused")", false},
      {"campaign_resume", R"({"data": {"id": 1}})", R"("campaign_id":"1")", false},
      {"campaign_resume", R"({"data": {}})", "", true},
      {"campaign_list", R"({"data": []})", R"("campaigns":[])", false},
      {"campaign_list", R"({"items": []})", "", true},
      {"lead_get", R"({"error": "gone"})", "", false},
  };
  expect_answers(cases);
}

TEST(EmailbisonAnswers, TheEmptyTestDecidesForEveryMethod) {
  struct Case {
    std::string_view method;
    // Given to is_miss as it stands, without the provider and operation members that a mapped
    // result has; this allows shapes such as bare texts and arrays.
    std::string_view result;
    bool miss;
  };
  // Flags must be booleans: "sent" as the text "true" is a miss. "campaign_id" need only be
  // present, so null is a hit, but not inside an array. A list with one null element makes
  // reply_list a hit. For an unknown method the three members a, b and c are a hit, the null one
  // included, and an empty object is a miss. The three elements of an array do not count as
  // members, so lead_create misses.
  const Case cases[] = {
      {"tags_list", R"("x")", true},
      {"reply_list", R"({"a": 1, "b": {"c": []}})", true},
      {"reply_list", R"({"replies": [null]})", false},
      {"reply_template_list", R"([[1]])", true},
      {"sender_get", R"(null)", false},
      {"reply_thread", R"([])", false},
      {"mark_read", R"("x")", false},
      {"reply_compose", R"([])", true},
      {"reply_compose", R"({"sent": true})", false},
      {"reply_compose", R"({"sent": "true"})", true},
      {"lead_enroll", R"({"success": "true"})", true},
      {"campaign_get", R"({"campaign_id": null})", false},
      {"campaign_get", R"([{"campaign_id": 1}])", true},
      {"sequence_create", R"({"a": 1, "b": 2, "c": 3})", false},
      {"sequence_update", R"({"a": 1, "b": 2})", true},
      {"no_such_method", R"({"a": 1, "b": 2, "c": null})", false},
      {"no_such_method", R"({})", true},
      {"lead_create", R"([1, 2, 3])", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.result));
    EXPECT_EQ(emailbison().is_miss(c.method, parse(c.result)), c.miss);
  }
}

TEST(EmailbisonAnswers, ATakenEmailIsADuplicateOnlyOn422) {
  // A JSON array as text, spliced into the answers below where the value of "email" belongs.
  constexpr std::string_view kTaken = R"(["The email has already been taken."])";
  struct Case {
    std::uint16_t status;
    // Owns its text, unlike the views in AnswerCase: most rows are joined with +, and a view of
    // such a temporary would dangle once the table is built.
    std::string answer;
    bool duplicate;
  };
  // The sentence must match exactly: a missing full stop, a small first letter or a leading space
  // gives no code. It may stand anywhere in the list, as the row with "Invalid." before it shows,
  // but "email" must be a list, not a bare text. "data" is searched only when the top level has no
  // "errors" at all; even an empty object there hides it. Arrays are not searched for an object
  // with "errors".
  const Case cases[] = {
      {422, R"({"errors": {"email": )" + std::string(kTaken) + "}}", true},
      {409, R"({"errors": {"email": )" + std::string(kTaken) + "}}", false},
      {200, R"({"errors": {"email": )" + std::string(kTaken) + "}}", false},
      {422, R"({"errors": {"email": ["Invalid.", "The email has already been taken."]}})", true},
      {422, R"({"data": {"errors": {"email": )" + std::string(kTaken) + "}}}", true},
      // A top-level "errors" that is no object hides the one in "data".
      {422, R"({"errors": "bad", "data": {"errors": {"email": )" + std::string(kTaken) + "}}}", false},
      {422, R"({"errors": null, "data": {"errors": {"email": )" + std::string(kTaken) + "}}}", false},
      {422, R"({"errors": {}, "data": {"errors": {"email": )" + std::string(kTaken) + "}}}", false},
      {422, R"({"data": {"errors": "The email has already been taken."}})", false},
      {422, R"({"errors": {"email": "The email has already been taken."}})", false},
      {422, R"({"errors": {"email": ["The email has already been taken"]}})", false},
      {422, R"({"errors": {"email": ["the email has already been taken."]}})", false},
      {422, R"({"errors": {"email": [" The email has already been taken."]}})", false},
      {422, R"({"errors": {"Email": )" + std::string(kTaken) + "}}", false},
      {422, R"([{"errors": {"email": ["The email has already been taken."]}}])", false},
      {422, R"({"data": [{"errors": {"email": ["The email has already been taken."]}}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.answer);
    // The parsed answer is destroyed at the end of this statement and the code is compared on the
    // next one, so the returned view must not point into the answer.
    const std::optional<std::string_view> code = emailbison().error_code(c.status, parse(c.answer));
    // A row that is no duplicate expects no code at all, so any other code would fail it too.
    EXPECT_EQ(code, c.duplicate ? std::optional<std::string_view>("duplicate_email") : std::nullopt);
  }
}

}  // namespace
}  // namespace korvela::connectors

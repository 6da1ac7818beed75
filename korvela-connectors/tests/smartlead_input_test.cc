// smartlead's calls through the registry: every case runs through check_input and
// build_request, which must agree on the first error or, when the call passes,
// give the exact URL (after the base URL) and compact body.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_hooks.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/smartlead/mod.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using testing::parse;

// Pins how smartlead's inputs turn into requests, with tables of rows that each hold a method, a
// JSON input and the expected outcome. Each test but the last hands its table to expect_calls,
// which parses the input and compares what the registered provider returns. Small builders
// generate the long texts and lists, so that a limit is tried at its last accepted size and one
// step beyond. The last test calls the hooks directly, because the registry stops an unknown
// method before they are reached. Expected bodies are compared as text, so member order and number
// spelling are part of what is pinned.
constexpr std::string_view kBaseUrl = "https://server.smartlead.ai";

// One table row. The text members that tests build by joining pieces are owning strings, while
// method and error are views and so need text that outlives the row; the tables pass literals
// there. Fields are filled by position, so a new member in the middle would shift the existing
// rows.
struct CallCase {
  std::string name;
  std::string_view method;
  std::string input;
  // The BadValue text both operations give; empty when the call passes.
  std::string_view error;
  // The default lets a refused row end after its error. For such a row neither url nor body is
  // looked at, so a value written there would test nothing.
  std::string url = {};
  // The compact body; empty for a request without one.
  std::string body = {};
};

// Gives failure messages a readable error. The get call yields a null pointer when the error is of
// another kind, and then only the kind number can be shown.
std::string describe(const IntegrationError& error) {
  if (const auto* bad = error.get<IntegrationError::BadValue>()) return "BadValue " + std::string(bad->text);
  return "error of kind " + std::to_string(error.kind_number());
}

// Runs the rows in order against one provider. The ASSERT macros return from this function on
// failure, so a wrong outcome ends the table and later rows are not tried, whereas a failed EXPECT
// lets the loop go on. Those macros also require the return type to stay void.
void expect_calls(const std::vector<CallCase>& cases) {
  const kit::ProviderIntegration& smartlead = kit::testing::builtin_provider("smartlead");
  for (const CallCase& c : cases) {
    // Adds the row's name to the failures reported in this iteration; without it they would all
    // point at the same few lines of this loop.
    SCOPED_TRACE(c.name);
    const Value input = parse(c.input);
    auto checked = smartlead.check_input(c.method, input);
    // Called even when the check has failed, so that building is shown to refuse a bad input by
    // itself and not to rely on an earlier check_input.
    auto built = smartlead.build_request(c.method, input);
    // An empty error text is the mark of a passing row, so a refusal with an empty text could not
    // be written in these tables.
    if (!c.error.empty()) {
      const IntegrationError expected = IntegrationError::bad_value(c.error);
      // Both results must be failures before error() is read below, hence ASSERT here and EXPECT
      // for the comparisons.
      ASSERT_FALSE(checked.ok());
      ASSERT_FALSE(built.ok());
      EXPECT_EQ(checked.error(), expected) << describe(checked.error());
      EXPECT_EQ(built.error(), expected) << describe(built.error());
      // A refused call has no URL or body, so the checks below, which dereference the built
      // request, must be skipped.
      continue;
    }
    ASSERT_TRUE(checked.ok()) << describe(checked.error());
    // Stops before the dereferences below, which need a built request.
    ASSERT_TRUE(built.ok()) << describe(built.error());
    // The base is turned into a string first because a string_view and a string can't be joined
    // with + directly in the language versions in common use.
    EXPECT_EQ(built->url.view(), std::string(kBaseUrl) + c.url);
    // A request without a body is compared as the empty text. No JSON value is written as nothing,
    // even an empty object gives {}, so an empty expectation really demands that there is no body.
    EXPECT_EQ(built->body ? platform::json::write_compact(*built->body) : std::string(), c.body);
  }
}

// Counts copies, not bytes: a two-byte text repeated 200 times is 400 bytes long. Zero times gives
// an empty text.
std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// A JSON array of `count` elements, each made by `element` from its index.
template <class Element>
std::string json_array(std::size_t count, Element element) {
  // The elements are joined as they come, without quoting or escaping, so the callback must return
  // finished JSON text. With id_of and a count of 3 the result is [1,2,3]; a count of 0 gives [].
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    // The comma goes before every element but the first, which leaves no trailing comma for the
    // parser to reject.
    if (i > 0) out += ',';
    out += element(i);
  }
  return out + "]";
}

std::string lead_of(std::size_t i) { return R"({"email":"lead)" + std::to_string(i) + R"(@example.com"})"; }
// Ids start at 1, so a count of 100 yields 1 to 100.
std::string id_of(std::size_t i) { return std::to_string(i + 1); }

// An address of exactly `bytes` bytes.
std::string email_of(std::size_t bytes) { return repeated("a", bytes - 12) + "@example.com"; }

// An id is judged by its spelling and not by its numeric value. That is why 12.0 is refused though
// it is whole, and why a text of 32 digits passes though it is far beyond 64 bits. Blanks around a
// text are dropped, signs are refused, and an absent id gives the same error as a malformed one.
TEST(SmartleadCalls, IdsAreDigitTextsOfAtMost32Digits) {
  // Three times ten digits plus two makes exactly 32, the longest id accepted; the next line adds
  // one digit to step over the limit.
  const std::string digits32 = repeated("1234567890", 3) + "12";
  const std::string digits33 = digits32 + "3";
  expect_calls({
      {"a number", "lead_remove", R"({"campaign_id":123,"lead_id":7})", "", "/api/v1/campaigns/123/leads/7"},
      {"digits with blanks around", "lead_remove", R"({"campaign_id":" 123 ","lead_id":"7"})", "",
       "/api/v1/campaigns/123/leads/7"},
      {"zero", "lead_remove", R"({"campaign_id":0,"lead_id":0})", "", "/api/v1/campaigns/0/leads/0"},
      {"32 digits", "lead_remove", R"({"campaign_id":")" + digits32 + R"(","lead_id":1})", "",
       "/api/v1/campaigns/" + digits32 + "/leads/1"},
      {"33 digits", "lead_remove", R"({"campaign_id":")" + digits33 + R"(","lead_id":1})", "campaign_id"},
      {"a letter among the digits", "lead_remove", R"({"campaign_id":"12a3","lead_id":1})", "campaign_id"},
      {"a negative number", "lead_remove", R"({"campaign_id":-5,"lead_id":1})", "campaign_id"},
      {"a negative text", "lead_remove", R"({"campaign_id":"-5","lead_id":1})", "campaign_id"},
      {"a signed text", "lead_remove", R"({"campaign_id":"+5","lead_id":1})", "campaign_id"},
      {"a fraction", "lead_remove", R"({"campaign_id":1.5,"lead_id":1})", "campaign_id"},
      {"a whole number written with a point", "lead_remove", R"({"campaign_id":12.0,"lead_id":1})",
       "campaign_id"},
      {"an empty text", "lead_remove", R"({"campaign_id":"","lead_id":1})", "campaign_id"},
      {"a boolean", "lead_remove", R"({"campaign_id":true,"lead_id":1})", "campaign_id"},
      {"null", "lead_remove", R"({"campaign_id":null,"lead_id":1})", "campaign_id"},
      {"absent, a bad value and never a missing one", "lead_remove", R"({"lead_id":1})", "campaign_id"},
      {"the campaign is read before the lead", "lead_remove", R"({"campaign_id":"x"})", "campaign_id"},
      {"the lead absent", "lead_remove", R"({"campaign_id":1})", "lead_id"},
      // The id passes, but the declared path field reads numbers only up to 2^53.
      {"a number above the signed range", "lead_remove", R"({"campaign_id":18446744073709551615,"lead_id":1})",
       "campaign_id"},
      {"the same id as a text", "lead_remove", R"({"campaign_id":"18446744073709551615","lead_id":1})", "",
       "/api/v1/campaigns/18446744073709551615/leads/1"},
  });
}

// A limit must lie between 1 and 100, while an offset may be as large as an unsigned 64-bit
// number. Null or blank paging values count as absent. When both are wrong the offset is reported:
// "ten" with a limit of 500 gives "offset".
TEST(SmartleadCalls, CampaignLeadListChecksPagingAndFilters) {
  // Holds no question mark, because one is expected only when at least one parameter is sent; a
  // row whose filters are all blank expects this bare path.
  const std::string path = "/api/v1/campaigns/9/leads";
  // The dated piece is 23 bytes, so two of them and 18 nines make 64. It holds the punctuation a
  // filter may contain, and the expected URL shows the colon and the plus sign percent-encoded.
  // The limit applies before encoding, since the encoded text is longer than 64 bytes and still
  // passes.
  const std::string allowed64 = repeated("2026-01-01T00:00:00Z+_.", 2) + repeated("9", 18);
  // Paging numbers are parsed and written anew, so " +007 " is sent as 7. Filter texts are trimmed
  // but not matched against a list of choices, so is_anything goes through. Parameters follow the
  // declared order whatever the order in the input, and email_status is sent as emailStatus while
  // errors keep the input's name.
  expect_calls({
      {"no paging", "lead_status_in_campaign", R"({"campaign_id":9})", "", path},
      {"the campaign is required", "lead_status_in_campaign", R"({"limit":10})", "campaign_id"},
      {"offset and limit", "lead_status_in_campaign", R"({"campaign_id":9,"offset":200,"limit":100})", "",
       path + "?offset=200&limit=100"},
      {"limit 1", "lead_status_in_campaign", R"({"campaign_id":9,"limit":1})", "", path + "?limit=1"},
      {"limit 0", "lead_status_in_campaign", R"({"campaign_id":9,"limit":0})", "limit"},
      {"limit 101", "lead_status_in_campaign", R"({"campaign_id":9,"limit":101})", "limit"},
      {"limit blank", "lead_status_in_campaign", R"({"campaign_id":9,"limit":" "})", "", path},
      {"limit null", "lead_status_in_campaign", R"({"campaign_id":9,"limit":null})", "", path},
      {"limit a text with blanks", "lead_status_in_campaign", R"({"campaign_id":9,"limit":" 50 "})", "",
       path + "?limit=50"},
      {"limit with a plus sign", "lead_status_in_campaign", R"({"campaign_id":9,"limit":"+50"})", "",
       path + "?limit=50"},
      {"limit minus one", "lead_status_in_campaign", R"({"campaign_id":9,"limit":"-1"})", "limit"},
      {"limit a fraction", "lead_status_in_campaign", R"({"campaign_id":9,"limit":5.5})", "limit"},
      {"offset a word", "lead_status_in_campaign", R"({"campaign_id":9,"offset":"ten","limit":500})", "offset"},
      {"offset a boolean", "lead_status_in_campaign", R"({"campaign_id":9,"offset":true})", "offset"},
      {"every filter in declared order", "lead_status_in_campaign",
       R"({"campaign_id":9,"event_time_gt":"2026-03-01","last_sent_time_gt":"2026-02-01",
           "created_at_gt":"2026-01-01T00:00:00Z","lead_category_id":4,"email_status":"is_replied",
           "status":"INPROGRESS"})",
       "",
       path + "?status=INPROGRESS&emailStatus=is_replied&lead_category_id=4&created_at_gt=2026-01-01T00%3A00%3A00Z"
              "&last_sent_time_gt=2026-02-01&event_time_gt=2026-03-01"},
      {"a text that is no declared choice", "lead_status_in_campaign",
       R"({"campaign_id":9,"email_status":"is_anything"})", "", path + "?emailStatus=is_anything"},
      {"the error names the input, not the query name", "lead_status_in_campaign",
       R"({"campaign_id":9,"email_status":"is replied"})", "email_status"},
      {"a blank filter is skipped", "lead_status_in_campaign", R"({"campaign_id":9,"status":"  "})", "", path},
      {"a date of 64 bytes", "lead_status_in_campaign", R"({"campaign_id":9,"created_at_gt":")" + allowed64 + "\"}",
       "", path + "?created_at_gt=" + "2026-01-01T00%3A00%3A00Z%2B_.2026-01-01T00%3A00%3A00Z%2B_." + repeated("9", 18)},
      {"a date of 65 bytes", "lead_status_in_campaign",
       R"({"campaign_id":9,"created_at_gt":")" + allowed64 + "9\"}", "created_at_gt"},
      {"a blank inside", "lead_status_in_campaign", R"({"campaign_id":9,"created_at_gt":"2026-01-01 00:00"})",
       "created_at_gt"},
      {"a fraction", "lead_status_in_campaign", R"({"campaign_id":9,"created_at_gt":1.5})", "created_at_gt"},
      {"an array", "lead_status_in_campaign", R"({"campaign_id":9,"status":["PAUSED"]})", "status"},
      {"a boolean", "lead_status_in_campaign", R"({"campaign_id":9,"last_sent_time_gt":false})",
       "last_sent_time_gt"},
      {"a category that is no whole number", "lead_status_in_campaign", R"({"campaign_id":9,"lead_category_id":"4b!"})",
       "lead_category_id"},
      // What the check accepts is sent as it judged it, whatever the field's kind.
      {"whole numbers for text filters", "lead_status_in_campaign",
       R"({"campaign_id":9,"status":5,"email_status":3,"event_time_gt":1767225600})", "",
       path + "?status=5&emailStatus=3&event_time_gt=1767225600"},
      {"negative numbers, and a zero written with a sign", "lead_status_in_campaign",
       R"({"campaign_id":9,"created_at_gt":-7,"last_sent_time_gt":-0})", "",
       path + "?created_at_gt=-7&last_sent_time_gt=0"},
      {"a category above the signed range", "lead_status_in_campaign",
       R"({"campaign_id":9,"lead_category_id":18446744073709551615})", "",
       path + "?lead_category_id=18446744073709551615"},
      {"a category past 64 bits", "lead_status_in_campaign",
       R"({"campaign_id":9,"lead_category_id":18446744073709551616})", "lead_category_id"},
      {"a filter text trimmed", "lead_status_in_campaign", R"({"campaign_id":9,"status":" PAUSED "})", "",
       path + "?status=PAUSED"},
      {"an offset above the signed range, as a number and as a text", "lead_status_in_campaign",
       R"({"campaign_id":9,"offset":9223372036854775808,"limit":" +007 "})", "",
       path + "?offset=9223372036854775808&limit=7"},
      {"the largest offset as a text", "lead_status_in_campaign",
       R"({"campaign_id":9,"offset":" 18446744073709551615 "})", "", path + "?offset=18446744073709551615"},
      {"an offset past 64 bits", "lead_status_in_campaign", R"({"campaign_id":9,"offset":"18446744073709551616"})",
       "offset"},
  });
}

// Covers the queries outside a campaign. For include_tags, null means not given and drops the
// parameter, but false is a real value and is sent. The text "true" is refused, so no conversion
// from text to boolean takes place.
TEST(SmartleadCalls, CampaignListAndLookupQueries) {
  // Consists of 308 letters and the 12 bytes of "@example.com". The expected URL below takes the
  // first 308 bytes and adds the domain with its @ encoded as %40, so a change to the domain in
  // email_of must be carried over there.
  const std::string email320 = email_of(320);
  // Blanks around an address are trimmed, but a blank, a tab, a no-break space or a control
  // character inside it is refused. The no-break space row matters because a test for ASCII blanks
  // alone would let it through.
  expect_calls({
      {"no filter", "campaign_list", "{}", "", "/api/v1/campaigns/"},
      {"a client and tags", "campaign_list", R"({"client_id":" 12 ","include_tags":true})", "",
       "/api/v1/campaigns/?client_id=12&include_tags=true"},
      {"tags null", "campaign_list", R"({"include_tags":null})", "", "/api/v1/campaigns/"},
      {"tags false", "campaign_list", R"({"include_tags":false})", "", "/api/v1/campaigns/?include_tags=false"},
      {"tags as a text", "campaign_list", R"({"include_tags":"true"})", "include_tags"},
      {"a negative client", "campaign_list", R"({"client_id":-1})", "client_id"},
      {"a client with a letter", "campaign_list", R"({"client_id":"12x"})", "client_id"},
      {"a client above the signed range", "campaign_list", R"({"client_id":18446744073709551615})", "",
       "/api/v1/campaigns/?client_id=18446744073709551615"},
      {"an address with blanks around", "lead_lookup", R"({"email":"  ana.lima@example.com "})", "",
       "/api/v1/leads/?email=ana.lima%40example.com"},
      {"an address of 320 bytes", "lead_lookup", R"({"email":")" + email320 + "\"}", "",
       "/api/v1/leads/?email=" + email320.substr(0, 308) + "%40example.com"},
      {"an address of 321 bytes", "lead_lookup", R"({"email":")" + email_of(321) + "\"}", "email"},
      {"no @", "lead_lookup", R"({"email":"ana.example.com"})", "email"},
      {"a blank inside", "lead_lookup", R"({"email":"ana lima@example.com"})", "email"},
      {"a tab inside", "lead_lookup", R"({"email":"ana\tlima@example.com"})", "email"},
      {"a no-break space inside", "lead_lookup", R"({"email":"ana\u00a0lima@example.com"})", "email"},
      {"a control character inside", "lead_lookup", R"({"email":"ana\u0001@example.com"})", "email"},
      {"a number", "lead_lookup", R"({"email":5})", "email"},
      {"absent", "lead_lookup", "{}", "email"},
  });
}

// A client given as digits in a text is sent as a JSON number. A status is trimmed and compared
// without regard to case, then replaced by the word sent: both "Active" and " start " become
// START, and "paUSED" becomes PAUSED. STOPPED is refused, not passed on.
TEST(SmartleadCalls, CampaignBodies) {
  // Each copy is one character of two UTF-8 bytes, so the text has 200 characters in 400 bytes. A
  // limit counted in bytes would refuse it; one more letter makes 201 characters and must fail.
  const std::string name200 = repeated("\xc3\xa9", 200);
  expect_calls({
      {"a name and a client as digits", "campaign_create", R"({"name":" Spring outreach ","client_id":"42"})", "",
       "/api/v1/campaigns/create", R"({"name":"Spring outreach","client_id":42})"},
      {"a name of 200 two-byte characters", "campaign_create", R"({"name":")" + name200 + "\"}", "",
       "/api/v1/campaigns/create", R"({"name":")" + name200 + "\"}"},
      {"a name of 201 characters", "campaign_create", R"({"name":")" + name200 + "e\"}", "name"},
      {"a name of blanks", "campaign_create", R"({"name":"   "})", "name"},
      {"no name", "campaign_create", R"({"client_id":42})", "name"},
      {"a client with a sign", "campaign_create", R"({"name":"A","client_id":"-4"})", "client_id"},
      {"start", "campaign_set_status", R"({"campaign_id":3,"status":" start "})", "", "/api/v1/campaigns/3/status",
       R"({"status":"START"})"},
      {"active is start", "campaign_set_status", R"({"campaign_id":3,"status":"Active"})", "",
       "/api/v1/campaigns/3/status", R"({"status":"START"})"},
      {"paused", "campaign_set_status", R"({"campaign_id":3,"status":"paUSED"})", "", "/api/v1/campaigns/3/status",
       R"({"status":"PAUSED"})"},
      {"stopped", "campaign_set_status", R"({"campaign_id":3,"status":"STOPPED"})", "status"},
      {"an empty status", "campaign_set_status", R"({"campaign_id":3,"status":""})", "status"},
      {"the campaign before the status", "campaign_set_status", R"({"campaign_id":"x","status":"STOPPED"})",
       "campaign_id"},
  });
}

// An error inside a list carries the inner field's name, so a second lead without an address gives
// "email" and not "lead_list". Null, empty and blank lead fields are left out of the body. An
// empty lead list is refused, whereas an empty lead_list_ids is accepted and sent as [].
TEST(SmartleadCalls, LeadsBody) {
  const std::string path = "/api/v1/campaigns/5/leads";
  // The longest list accepted. It appears in both the input and the expected body, which also
  // shows that the order of the leads is kept.
  const std::string leads400 = json_array(400, lead_of);
  const std::string ids100 = json_array(100, id_of);
  // Supplies a valid campaign and one valid lead, so that a refusal can come only from the members
  // under test. The members follow a comma, so they must not be empty and must not begin with a
  // comma.
  const auto with_leads = [](std::string_view members) {
    return R"({"campaign_id":5,"lead_list":[{"email":"a@example.com"}],)" + std::string(members) + "}";
  };
  // Two different errors can come from an id: "1a" fails the digit check and gives "id", while
  // 100000000000000000000 is all digits but doesn't fit in 64 bits and gives "lead_list_ids". The
  // flags are gathered under settings, which is left out when every flag given is null, so a row
  // with only null flags expects the leads alone.
  expect_calls({
      {"a whole lead, its fields in lead order, blanks left out", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"company_url":"https://example.com/about","linkedin_profile":" in/ana ",
           "location":"Lisbon","website":"","phone_number":null,"company_name":"Example","last_name":"Lima",
           "first_name":" Ana ","email":" ana@example.com ","custom_fields":{"seats":40,"city":"Lisbon"}}]})",
       "", path,
       R"({"lead_list":[{"email":"ana@example.com","first_name":"Ana","last_name":"Lima","company_name":"Example",)"
       R"("location":"Lisbon","linkedin_profile":"in/ana","company_url":"https://example.com/about",)"
       R"("custom_fields":{"seats":40,"city":"Lisbon"}}]})"},
      {"400 leads", "leads_add_to_campaign", R"({"campaign_id":5,"lead_list":)" + leads400 + "}", "", path,
       R"({"lead_list":)" + leads400 + "}"},
      {"401 leads", "leads_add_to_campaign", R"({"campaign_id":5,"lead_list":)" + json_array(401, lead_of) + "}",
       "lead_list"},
      {"no leads", "leads_add_to_campaign", R"({"campaign_id":5,"lead_list":[]})", "lead_list"},
      {"leads absent", "leads_add_to_campaign", R"({"campaign_id":5})", "lead_list"},
      {"a lead that is a text", "leads_add_to_campaign", R"({"campaign_id":5,"lead_list":["a@example.com"]})",
       "lead_list"},
      {"a lead without an address", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"email":"a@example.com"},{"first_name":"Ben"}]})", "email"},
      {"a first name of 1024 bytes", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"email":"a@example.com","first_name":")" + repeated("n", 1024) + "\"}]}",
       "", path, R"({"lead_list":[{"email":"a@example.com","first_name":")" + repeated("n", 1024) + "\"}]}"},
      {"a first name of 1025 bytes", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"email":"a@example.com","first_name":")" + repeated("n", 1025) + "\"}]}",
       "first_name"},
      {"a control character in a lead field", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"email":"a@example.com","location":"Lis\nbon"}]})", "location"},
      {"a lead field that is a number", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"email":"a@example.com","phone_number":5550100}]})", "phone_number"},
      {"100 lead list ids", "leads_add_to_campaign", with_leads(R"("lead_list_ids":)" + ids100), "", path,
       R"({"lead_list":[{"email":"a@example.com"}],"lead_list_ids":)" + ids100 + "}"},
      {"101 lead list ids", "leads_add_to_campaign", with_leads(R"("lead_list_ids":)" + json_array(101, id_of)),
       "lead_list_ids"},
      {"ids as texts are sent as numbers", "leads_add_to_campaign", with_leads(R"("lead_list_ids":["10"," 011 "])"),
       "", path, R"({"lead_list":[{"email":"a@example.com"}],"lead_list_ids":[10,11]})"},
      {"no ids", "leads_add_to_campaign", with_leads(R"("lead_list_ids":[])"), "", path,
       R"({"lead_list":[{"email":"a@example.com"}],"lead_list_ids":[]})"},
      {"ids null", "leads_add_to_campaign", with_leads(R"("lead_list_ids":null)"), "", path,
       R"({"lead_list":[{"email":"a@example.com"}]})"},
      {"ids not a list", "leads_add_to_campaign", with_leads(R"("lead_list_ids":"10")"), "lead_list_ids"},
      {"an id with a letter", "leads_add_to_campaign", with_leads(R"("lead_list_ids":[10,"1a"])"), "id"},
      {"a negative id", "leads_add_to_campaign", with_leads(R"("lead_list_ids":[-1])"), "id"},
      {"an id of 21 digits", "leads_add_to_campaign", with_leads(R"("lead_list_ids":["100000000000000000000"])"),
       "lead_list_ids"},
      {"the largest id", "leads_add_to_campaign", with_leads(R"("lead_list_ids":[18446744073709551615])"), "", path,
       R"({"lead_list":[{"email":"a@example.com"}],"lead_list_ids":[18446744073709551615]})"},
      {"a type of 64 bytes", "leads_add_to_campaign", with_leads(R"("type":")" + repeated("t", 64) + "\""), "",
       path, R"({"lead_list":[{"email":"a@example.com"}],"type":")" + repeated("t", 64) + "\"}"},
      {"a type of 65 bytes", "leads_add_to_campaign", with_leads(R"("type":")" + repeated("t", 65) + "\""), "type"},
      {"the flags given, in settings order", "leads_add_to_campaign",
       with_leads(R"("return_lead_ids":true,"ignore_community_bounce_list":null,"ignore_global_block_list":false)"),
       "", path,
       R"({"lead_list":[{"email":"a@example.com"}],)"
       R"("settings":{"ignore_global_block_list":false,"return_lead_ids":true}})"},
      {"no flag given, no settings", "leads_add_to_campaign",
       with_leads(R"("ignore_unsubscribe_list":null,"return_lead_ids":null)"), "", path,
       R"({"lead_list":[{"email":"a@example.com"}]})"},
      {"a flag as a text", "leads_add_to_campaign", with_leads(R"("ignore_unsubscribe_list":"true")"),
       "ignore_unsubscribe_list"},
      {"the leads are read before the ids", "leads_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{}],"lead_list_ids":["x"]})", "email"},
  });
}

// Custom fields are copied as they are: 1.50 keeps its zero and " t " its blanks, unlike the
// lead's own texts, which are trimmed. Null is allowed as a member's value but not in place of the
// whole object. Keys may have 1 to 100 bytes, and arrays and objects are refused as values.
TEST(SmartleadCalls, CustomFieldsOfALead) {
  // The ids and the address are valid in each row, which leaves the custom fields as the only
  // possible cause of a refusal. The argument must be a complete JSON value, as null and a quoted
  // text are also tried.
  const auto lead_with = [](const std::string& fields) {
    return R"({"campaign_id":5,"lead_id":8,"email":"a@example.com","custom_fields":)" + fields + "}";
  };
  // The slash at the end belongs to the expected URL of an update; the URL for removing a lead has
  // none.
  const std::string path = "/api/v1/campaigns/5/leads/8/";
  // The quotes are part of this string, so it is 2050 bytes long while the JSON text inside has
  // 2048, the largest size accepted.
  const std::string text2048 = "\"" + repeated("x", 2048) + "\"";
  // Index 3 gives "k3":3. The keys differ, so the object really has as many members as were asked
  // for.
  const auto member = [](std::size_t i) { return "\"k" + std::to_string(i) + "\":" + std::to_string(i); };
  std::string fields200 = json_array(200, member);
  // The joined members stand between square brackets, which is not valid JSON yet. Swapping the
  // first and last character for braces makes it an object and leaves the commas untouched.
  fields200.front() = '{';
  fields200.back() = '}';
  // One member more than the limit, and built the same way, so that only the count separates it
  // from the accepted object.
  std::string fields201 = json_array(201, member);
  fields201.front() = '{';
  fields201.back() = '}';
  expect_calls({
      {"every kind of value, in order", "lead_update", lead_with(R"({"b":true,"n":null,"x":1.50,"s":" t "})"), "",
       path, R"({"email":"a@example.com","custom_fields":{"b":true,"n":null,"x":1.50,"s":" t "}})"},
      {"an empty object", "lead_update", lead_with("{}"), "", path, R"({"email":"a@example.com","custom_fields":{}})"},
      {"200 members", "lead_update", lead_with(fields200), "", path,
       R"({"email":"a@example.com","custom_fields":)" + fields200 + "}"},
      {"201 members", "lead_update", lead_with(fields201), "custom_fields"},
      {"a text of 2048 bytes", "lead_update", lead_with(R"({"t":)" + text2048 + "}"), "", path,
       R"({"email":"a@example.com","custom_fields":{"t":)" + text2048 + "}}"},
      {"a text of 2049 bytes", "lead_update", lead_with(R"({"t":")" + repeated("x", 2049) + "\"}"), "custom_fields"},
      {"null", "lead_update", lead_with("null"), "custom_fields"},
      {"a text", "lead_update", lead_with(R"("city")"), "custom_fields"},
      {"an empty key", "lead_update", lead_with(R"({"":1})"), "custom_fields"},
      {"a key of 100 bytes", "lead_update", lead_with(R"({")" + repeated("k", 100) + R"(":1})"), "", path,
       R"({"email":"a@example.com","custom_fields":{")" + repeated("k", 100) + R"(":1}})"},
      {"a key of 101 bytes", "lead_update", lead_with(R"({")" + repeated("k", 101) + R"(":1})"), "custom_fields"},
      {"an array value", "lead_update", lead_with(R"({"a":[]})"), "custom_fields"},
      {"an object value", "lead_update", lead_with(R"({"a":{}})"), "custom_fields"},
  });
}

// Adding one lead takes its fields from the top level of the input and wraps them in a lead_list
// of one. A lead_list, lead_list_ids or type in the same input is ignored, so a row whose only
// address sits inside lead_list still fails with "email". An update sends the lead's fields
// directly, without that wrapper.
TEST(SmartleadCalls, OneLeadAndLeadUpdates) {
  expect_calls({
      {"the row's lead with its flags", "lead_add_to_campaign",
       R"({"ignore_global_block_list":true,"campaign_id":5,"first_name":"Ana","email":"ana@example.com",
           "lead_list":[{"email":"other@example.com"}],"lead_list_ids":[1],"type":"add","website":" "})",
       "", "/api/v1/campaigns/5/leads",
       R"({"lead_list":[{"email":"ana@example.com","first_name":"Ana"}],)"
       R"("settings":{"ignore_global_block_list":true}})"},
      {"the row's lead without an address", "lead_add_to_campaign",
       R"({"campaign_id":5,"lead_list":[{"email":"other@example.com"}]})", "email"},
      {"the row's lead with a bad flag", "lead_add_to_campaign",
       R"({"campaign_id":5,"email":"ana@example.com","ignore_duplicate_leads_in_other_campaign":1})",
       "ignore_duplicate_leads_in_other_campaign"},
      {"the campaign before the lead", "lead_add_to_campaign", R"({"email":"ana@example.com"})", "campaign_id"},
      {"an update", "lead_update",
       R"({"campaign_id":5,"lead_id":"8","location":"Lisbon","email":"ana@example.com","lead_list":[]})", "",
       "/api/v1/campaigns/5/leads/8/", R"({"email":"ana@example.com","location":"Lisbon"})"},
      {"an update without an address", "lead_update", R"({"campaign_id":5,"lead_id":8})", "email"},
      {"an update without a lead", "lead_update", R"({"campaign_id":5,"email":"ana@example.com"})", "lead_id"},
  });
}

// Null has two meanings here: for category_id it is a value that is sent, for pause_lead it is the
// same as leaving it out. At least one of the two must remain, so a null pause alone is refused,
// and the error names category_id.
TEST(SmartleadCalls, CategoryBody) {
  const std::string path = "/api/v1/campaigns/5/leads/8/category";
  // The members are appended straight after lead_id, so each non-empty argument must bring its own
  // leading comma. The empty argument gives a valid object with just the two ids.
  const auto category = [](std::string_view members) {
    return R"({"campaign_id":5,"lead_id":8)" + std::string(members) + "}";
  };
  // A category given as a text is read as a signed number, so "-3" and " +007 " pass as -3 and 7,
  // but "9223372036854775808", one above the signed 64-bit maximum, is refused. A bare number may
  // go up to 18446744073709551615. 1e3 is refused although its value is whole.
  expect_calls({
      {"null removes the category", "lead_update_category", category(R"(,"category_id":null)"), "", path,
       R"({"category_id":null})"},
      {"only a pause", "lead_update_category", category(R"(,"pause_lead":true)"), "", path, R"({"pause_lead":true})"},
      {"both", "lead_update_category", category(R"(,"pause_lead":false,"category_id":3)"), "", path,
       R"({"category_id":3,"pause_lead":false})"},
      {"neither", "lead_update_category", category(""), "category_id"},
      {"a null pause alone", "lead_update_category", category(R"(,"pause_lead":null)"), "category_id"},
      {"a text with a plus sign and zeros", "lead_update_category", category(R"(,"category_id":" +007 ")"), "", path,
       R"({"category_id":7})"},
      {"a negative text", "lead_update_category", category(R"(,"category_id":"-3")"), "", path,
       R"({"category_id":-3})"},
      {"the largest number", "lead_update_category", category(R"(,"category_id":18446744073709551615)"), "", path,
       R"({"category_id":18446744073709551615})"},
      {"a text above the signed range", "lead_update_category", category(R"(,"category_id":"9223372036854775808")"),
       "category_id"},
      {"a fraction", "lead_update_category", category(R"(,"category_id":1.5)"), "category_id"},
      {"an exponent", "lead_update_category", category(R"(,"category_id":1e3)"), "category_id"},
      {"an empty text", "lead_update_category", category(R"(,"category_id":"")"), "category_id"},
      {"a lone sign", "lead_update_category", category(R"(,"category_id":"+")"), "category_id"},
      {"a boolean", "lead_update_category", category(R"(,"category_id":true)"), "category_id"},
      {"a pause as a text", "lead_update_category", category(R"(,"category_id":3,"pause_lead":"yes")"), "pause_lead"},
  });
}

// The input isn't examined for these methods, not even for being an object. The stray limit of "x"
// would be refused by the campaign's lead list, but here it neither fails nor reaches the URL.
TEST(SmartleadCalls, MethodsWithoutInputPassAnyInput) {
  expect_calls({
      {"clients, no input", "client_list", "{}", "", "/api/v1/client/"},
      {"clients, an input that is no object", "client_list", "[1,2]", "", "/api/v1/client/"},
      {"categories, stray members", "lead_category_list", R"({"limit":"x","email":5})", "",
       "/api/v1/leads/fetch-categories"},
  });
}

// Through the registry an unknown id stops at the method lookup; the hooks
// themselves refuse it or decline.
TEST(SmartleadHooks, UnknownMethodIsRefusedByTheCheckAndDeclinedByTheOthers) {
  kit::ProviderHooks hooks;
  // The hooks are filled here rather than taken from the registry, and this must come before the
  // calls below, which go through the members it sets.
  smartlead::fill_hooks(hooks);
  // Holds a valid campaign id, so the refusal below is due to the method name and not to the
  // input.
  const Value input = parse(R"({"campaign_id":1})");
  auto checked = hooks.input_check("campaign_delete", input);
  ASSERT_TRUE(checked.failed());
  // The text names the operation and no input field, which tells an unknown method apart from a
  // bad value in the input.
  EXPECT_EQ(checked.error(), IntegrationError::bad_value("smartlead operation"));
  // Not handled is a third outcome besides success and error: the hook leaves the method alone.
  // Only the input check turns an unknown name into an error.
  EXPECT_FALSE(hooks.request_body("campaign_delete", input).handled());
  EXPECT_FALSE(hooks.answer("campaign_delete", input).handled());
  EXPECT_FALSE(hooks.answer_is_empty("campaign_delete", input).handled());
  // What these methods share is that their requests have no body. That includes lead_remove, which
  // does change data, so the variable's name should not be taken literally.
  for (std::string_view read_only : {"lead_lookup", "lead_status_in_campaign", "campaign_list", "lead_remove",
                                     "client_list", "lead_category_list"}) {
    SCOPED_TRACE(std::string(read_only));
    // A declined body hook fits the tables above, where the passing rows of these methods leave
    // the body empty.
    EXPECT_FALSE(hooks.request_body(read_only, input).handled());
  }

  const kit::ProviderIntegration& smartlead = kit::testing::builtin_provider("smartlead");
  auto built = smartlead.build_request("campaign_delete", input);
  ASSERT_FALSE(built.ok());
  // This text differs from the hook's "smartlead operation", so the test can tell which layer
  // refused the call.
  EXPECT_EQ(built.error(), IntegrationError::bad_value("integration method"));
}

}  // namespace
}  // namespace korvela::connectors

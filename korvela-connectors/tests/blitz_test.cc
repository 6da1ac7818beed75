// blitz's request bodies and lookup answers through the registry.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/blitz/mod.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using platform::json::write_compact;
using testing::parse;

// The integration is looked up by its id, so build_request, check_input and map_answer are
// exercised as registered under "blitz". SearchBodyLeavesOutEmptyFiltersAndBlankCursors goes round
// this and calls the module's search_body directly.
const kit::ProviderIntegration& blitz() { return kit::testing::builtin_provider("blitz"); }

// Has no trailing slash because the case paths begin with one; the two are joined to give the full
// URL expected.
constexpr std::string_view kBaseUrl = "https://api.blitz-api.ai";

// Bodies are compared as compact text, so member order counts as much as content. The top-level
// keys come out in the body's own order whatever order the input had, while the filters inside
// them are passed on as given.
TEST(BlitzRequests, SearchBodiesKeepTheirOwnKeysInOrder) {
  // Both input and body are JSON texts. The input is parsed and may be spaced freely; the body is
  // compared byte for byte and must be written without spaces.
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view path;
    std::string_view body;
  };
  // The first case gives cursor, max_results, company and expects company, max_results, cursor. In
  // the second, "max" stays before "min" as in the input, which shows that nested filters are not
  // sorted. In the last, a null cursor leaves no "cursor" key at all.
  const Case cases[] = {
      {"company_search", R"({"cursor": "eyJwYWdlIjoyfQ", "max_results": 25, "company": {"industry": {"include": ["Software"]}}})",
       "/v2/search/companies",
       R"({"company":{"industry":{"include":["Software"]}},"max_results":25,"cursor":"eyJwYWdlIjoyfQ"})"},
      {"company_search", R"({"company": {"hq": {"country_code": ["US"]}, "employee_count": {"max": 100, "min": 10}}})",
       "/v2/search/companies", R"({"company":{"hq":{"country_code":["US"]},"employee_count":{"max":100,"min":10}}})"},
      {"find_people",
       R"({"max_results": 50, "company": {"employee_range": ["11-50"]}, "people": {"job_title": {"include": ["Founder"]}}})",
       "/v2/search/people",
       R"({"people":{"job_title":{"include":["Founder"]}},"company":{"employee_range":["11-50"]},"max_results":50})"},
      {"find_people", R"({"people": {"location": {"country_code": ["DE"]}}, "cursor": null})", "/v2/search/people",
       R"({"people":{"location":{"country_code":["DE"]}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    const auto request = blitz().build_request(c.method, parse(c.input));
    // An ASSERT, since the lines below read through the result and need a request to be there.
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->url.view(), std::string(kBaseUrl) + std::string(c.path));
    ASSERT_TRUE(request->body.has_value());
    EXPECT_EQ(write_compact(*request->body), c.body);
  }
}

// The body rules on their own, for inputs that the filter check refuses before a
// body is built (an empty filter, a null max_results, a blank cursor).
TEST(BlitzRequests, SearchBodyLeavesOutEmptyFiltersAndBlankCursors) {
  struct Case {
    std::string_view input;
    std::string_view body;
  };
  // A filter of the wrong type (a list, a string), a numeric cursor and an unknown key such as
  // "extra" are dropped without an error, and an input that is no object gives {}. A cursor is
  // tested for blankness but not trimmed: "   " disappears while " abc " keeps its spaces.
  const Case cases[] = {
      {R"({"people": {}, "company": {"name": {"include": ["A"]}}, "max_results": null, "cursor": "  "})",
       R"({"company":{"name":{"include":["A"]}}})"},
      {R"({"max_results": 25, "cursor": "   "})", R"({"max_results":25})"},
      {R"({"people": [], "company": "Example", "cursor": 7, "extra": {"a": 1}})", R"({})"},
      {R"({"cursor": " abc "})", R"({"cursor":" abc "})"},
      {R"("not an object")", R"({})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    EXPECT_EQ(write_compact(blitz::search_body(parse(c.input))), c.body);
  }
}

// Runs the same input through check_input and build_request, so the two must agree on which URLs
// are refused and with what error. An accepted URL is trimmed at its ends but otherwise sent as
// written, with its letter case, port, query and fragment unchanged.
TEST(BlitzRequests, LookupsSendOnlyATrimmedLinkedInUrl) {
  struct Case {
    std::string_view method;
    std::string url;   // the input's text, as JSON
    std::string sent;  // the body's text, as JSON; empty when refused
  };
  // The prefix is 28 bytes long, so 2048 - 28 letters make a URL of exactly 2048 bytes. That
  // length is accepted below, and the case that adds one more "j" (2049) is refused.
  const std::string long_path = "https://www.linkedin.com/in/" + std::string(2048 - 28, 'j');
  const Case cases[] = {
      {"find_work_email", R"("https://www.linkedin.com/in/jane-doe-example")", R"("https://www.linkedin.com/in/jane-doe-example")"},
      {"find_phone", R"("www.linkedin.com/in/jane-doe-example")", R"("www.linkedin.com/in/jane-doe-example")"},
      {"person_enrichment", R"("linkedin.com/in/jane")", R"("linkedin.com/in/jane")"},
      {"find_phone", R"("HTTPS://WWW.LinkedIn.COM/in/Jane-Doe")", R"("HTTPS://WWW.LinkedIn.COM/in/Jane-Doe")"},
      {"find_phone", R"("http://de.linkedin.com/in/jane")", R"("http://de.linkedin.com/in/jane")"},
      {"find_phone", R"("  https://www.linkedin.com/in/jane\u00a0\n")", R"("https://www.linkedin.com/in/jane")"},
      {"find_phone", R"("https://www.linkedin.com:443/in/jane")", R"("https://www.linkedin.com:443/in/jane")"},
      {"find_phone", R"("https://www.linkedin.com:+443/in/jane")", R"("https://www.linkedin.com:+443/in/jane")"},
      {"find_phone", R"("https://www.linkedin.com:0")", R"("https://www.linkedin.com:0")"},
      {"find_phone", R"("https://www.linkedin.com:65535/in/jane")", R"("https://www.linkedin.com:65535/in/jane")"},
      {"find_phone", R"("https://linkedin.com?trk=1")", R"("https://linkedin.com?trk=1")"},
      {"find_phone", R"("https://www.linkedin.com#@evil.example")", R"("https://www.linkedin.com#@evil.example")"},
      {"find_phone", "\"" + long_path + "\"", "\"" + long_path + "\""},
      {"find_phone", "\"" + long_path + "j\"", ""},
      {"find_phone", R"("https://www.linkedin.com:99999/in/jane")", ""},
      {"find_phone", R"("https://www.linkedin.com:65536/in/jane")", ""},
      {"find_phone", R"("https://www.linkedin.com:/in/jane")", ""},
      {"find_phone", R"("https://www.linkedin.com:-1/in/jane")", ""},
      {"find_phone", R"("https://www.linkedin.com:44x/in/jane")", ""},
      {"find_phone", R"("ftp://www.linkedin.com/in/jane")", ""},
      {"find_phone", R"("javascript://www.linkedin.com/%0a")", ""},
      {"find_phone", R"("https:www.linkedin.com/in/jane")", ""},
      {"find_phone", R"("https://linkedin.com.evil.example/in/jane")", ""},
      {"find_phone", R"("https://notlinkedin.com/in/jane")", ""},
      {"find_phone", R"("https://jane@www.linkedin.com/in/jane")", ""},
      {"find_phone", R"("https://evil.example/?next=https://www.linkedin.com")", ""},
      {"find_phone", R"("https://evil.example#@www.linkedin.com")", ""},
      {"find_phone", R"("https://www.linkedin.com/in/ja\u0007ne")", ""},
      {"find_phone", R"("https://www.linkedin.com/in/ja\u0085ne")", ""},
      {"find_phone", R"("")", ""},
      {"find_phone", R"("   ")", ""},
      {"find_phone", R"(42)", ""},
      {"find_phone", R"(null)", ""},
      {"company_enrichment", R"("https://www.linkedin.com/company/example-inc")",
       R"("https://www.linkedin.com/company/example-inc")"},
      {"company_enrichment", R"("https://www.example.com/company/example-inc")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.url);
    // Company enrichment reads its URL from a different key than the three person lookups. The key
    // is also the one expected in the body and in the error.
    const std::string key = c.method == "company_enrichment" ? "company_linkedin_url" : "person_linkedin_url";
    // c.url is pasted in without added quotes, so a case supplies its own. This is what lets 42
    // and null be tried as values that are not strings.
    const Value input = parse("{\"" + key + "\": " + c.url + "}");
    const auto checked = blitz().check_input(c.method, input);
    const auto request = blitz().build_request(c.method, input);
    // An empty "sent" marks a refusal. The error carries the key and not the rejected URL, and
    // check_input must report the very same error as build_request.
    if (c.sent.empty()) {
      ASSERT_FALSE(request.ok());
      EXPECT_EQ(request.error(), IntegrationError::bad_value(key));
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), request.error());
      continue;
    }
    EXPECT_TRUE(checked.ok());
    ASSERT_TRUE(request.ok());
    ASSERT_TRUE(request->body.has_value());
    // The whole body is compared, so any member besides the one URL would fail the test.
    EXPECT_EQ(write_compact(*request->body), "{\"" + key + "\":" + c.sent + "}");
  }
}

// A URL under the other lookup's key does not count, even when the URL itself is good. A missing
// key, an empty object and an input that is a list give the same bad_value error, naming the key
// the method wanted.
TEST(BlitzRequests, LookupUrlMustBeUnderItsOwnKey) {
  const struct {
    std::string_view method;
    std::string_view input;
    std::string_view refused;
  } cases[] = {
      {"company_enrichment", R"({"person_linkedin_url": "https://www.linkedin.com/company/example-inc"})",
       "company_linkedin_url"},
      {"find_work_email", R"({"company_linkedin_url": "https://www.linkedin.com/in/jane"})", "person_linkedin_url"},
      {"person_enrichment", R"({})", "person_linkedin_url"},
      {"person_enrichment", R"(["https://www.linkedin.com/in/jane"])", "person_linkedin_url"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    const auto request = blitz().build_request(c.method, parse(c.input));
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error(), IntegrationError::bad_value(c.refused));
  }
}

// Expected answers are compact texts, so these cases pin the order in which keys are set and
// removed as well as their values. A change that sets the same keys in another order fails here.
TEST(BlitzAnswers, LookupAnswersAreShapedInTheirOwnKeyOrder) {
  struct Case {
    std::string_view method;
    std::string_view answer;
    std::string_view shaped;
  };
  // Take {"phone": null, "found": false, "a": 1, "b": 2}: provider and operation are appended,
  // then the unusable phone is removed and the last key, operation, moves to the front. With
  // {"phone": "  "} the missing found is added after operation as false, so found is the key that
  // moves. A "found" of "yes" counts as false in the work e-mail answer. Company fields are copied
  // to the top level, replacing a "name" already there in place; the blank website, the null type
  // and the industry list are not copied.
  const Case cases[] = {
      // The work e-mail's answer is a new object of four keys at most.
      {"find_work_email", R"({"email": "jane@example.com", "found": true, "credits": 1})",
       R"({"provider":"blitz","operation":"find_work_email","found":true,"email":"jane@example.com"})"},
      {"find_work_email", R"({"found": true, "email": "   "})",
       R"({"provider":"blitz","operation":"find_work_email","found":true})"},
      {"find_work_email", R"({"found": "yes", "email": " jane@example.com "})",
       R"({"provider":"blitz","operation":"find_work_email","found":false,"email":" jane@example.com "})"},
      {"find_work_email", R"(null)", R"({"provider":"blitz","operation":"find_work_email","found":false})"},
      // The others keep the answer's keys; set keys stay in place, new ones follow,
      // and a removed "phone" takes the last key into its place.
      {"find_phone", R"({"found": true, "phone": "+1 555 0100"})",
       R"({"found":true,"phone":"+1 555 0100","provider":"blitz","operation":"find_phone"})"},
      {"find_phone", R"({"phone": null, "found": false, "a": 1, "b": 2})",
       R"({"operation":"find_phone","found":false,"a":1,"b":2,"provider":"blitz"})"},
      {"find_phone", R"({"phone": "  "})", R"({"found":false,"provider":"blitz","operation":"find_phone"})"},
      {"find_phone", R"({"a": 1, "phone": 15550100, "found": true})",
       R"({"a":1,"operation":"find_phone","found":true,"provider":"blitz"})"},
      {"find_phone", R"({"operation": "old", "provider": "other", "found": false})",
       R"({"operation":"find_phone","provider":"blitz","found":false})"},
      {"find_phone", R"("text")", R"({"provider":"blitz","operation":"find_phone","found":false})"},
      {"company_enrichment",
       R"({"found": true, "company": {"name": "Example Inc", "domain": "example.com", "website": " ",
           "industry": ["Software"], "size": "51-200", "type": null, "employees_on_linkedin": 120,
           "founded_year": 2015, "hq": {"city": "Austin", "country_code": "US"}}})",
       R"({"found":true,"company":{"name":"Example Inc","domain":"example.com","website":" ","industry":["Software"],)"
       R"("size":"51-200","type":null,"employees_on_linkedin":120,"founded_year":2015,"hq":{"city":"Austin",)"
       R"("country_code":"US"}},"provider":"blitz","operation":"company_enrichment","name":"Example Inc",)"
       R"("domain":"example.com","size":"51-200","employees_on_linkedin":120,"founded_year":2015,"city":"Austin",)"
       R"("country_code":"US"})"},
      {"company_enrichment", R"({"found": false, "company": "Example Inc"})",
       R"({"found":false,"company":"Example Inc","provider":"blitz","operation":"company_enrichment"})"},
      {"company_enrichment", R"({"name": "kept", "company": {"name": "Example Inc"}})",
       R"({"name":"Example Inc","company":{"name":"Example Inc"},"provider":"blitz",)"
       R"("operation":"company_enrichment","found":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.answer));
    // The shaping is tested for status 200 alone.
    const auto mapped = blitz().map_answer(c.method, 200, parse(c.answer));
    ASSERT_TRUE(mapped.ok());
    EXPECT_EQ(write_compact(*mapped), c.shaped);
  }
}

// Job keys come from the entry whose job_is_current is true, or from the first entry when there is
// none. They are appended after the person's own keys.
TEST(BlitzAnswers, PersonTakesTheCurrentJobElseTheFirst) {
  // A job text that is not empty starts with a comma, because it is pasted between the person's
  // last key and the closing brace.
  struct Case {
    std::string_view experiences;
    std::string_view job;  // the job keys after the person's own
  };
  // The flag must be the boolean true: with "job_is_current": "true" on the second entry, the
  // first one, "Engineer", is used. If the first entry is a plain string and no entry is current,
  // nothing is added and the later object is not tried instead. An empty list, or an object in
  // place of the list, adds no job keys either.
  const Case cases[] = {
      {R"([{"job_title": "Engineer", "company_name": "Old Co"},
           {"job_title": "CTO", "company_name": "Example Inc", "company_domain": "example.com",
            "company_linkedin_url": "https://www.linkedin.com/company/example-inc", "job_is_current": true}])",
       R"(,"job_title":"CTO","company_name":"Example Inc","company_domain":"example.com",)"
       R"("company_linkedin_url":"https://www.linkedin.com/company/example-inc")"},
      {R"([{"job_title": "Engineer", "job_is_current": false}, {"job_title": "CTO", "job_is_current": "true"}])",
       R"(,"job_title":"Engineer")"},
      {R"(["CTO", {"job_title": "CTO", "job_is_current": false}])", ""},
      {R"([])", ""},
      {R"({"job_title": "CTO"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.experiences));
    // The empty last_name must not reach the top level. The headline is not blank, so it is copied
    // with its outer spaces, and the numeric country_code 840 is copied as a number.
    const Value answer = parse(R"({"found": true, "person": {"full_name": "Jane Doe", "first_name": "Jane",
        "last_name": "", "headline": "  CTO at Example  ", "linkedin_url": "https://www.linkedin.com/in/jane",
        "location": {"city": "Portland", "state_code": "OR", "country_code": 840}, "experiences": )" +
                               std::string(c.experiences) + "}}");
    const auto mapped = blitz().map_answer("person_enrichment", 200, answer);
    ASSERT_TRUE(mapped.ok());
    Value person = *mapped->get("person");
    // The nested person must come back unchanged, since its fields are copied to the top level and
    // not moved there. Its text is then reused in the expected answer, which spares writing out
    // the experiences again.
    EXPECT_EQ(person, *answer.get("person"));
    EXPECT_EQ(write_compact(*mapped),
              R"({"found":true,"person":)" + write_compact(person) +
                  R"(,"provider":"blitz","operation":"person_enrichment","full_name":"Jane Doe","first_name":"Jane",)"
                  R"("headline":"  CTO at Example  ","linkedin_url":"https://www.linkedin.com/in/jane",)"
                  R"("city":"Portland","state_code":"OR","country_code":840)" +
                  std::string(c.job) + "}");
  }
  // A null person stays in the answer and gives no fields to copy, so provider and operation are
  // the sole additions.
  const auto without_person = blitz().map_answer("person_enrichment", 200, parse(R"({"found": true, "person": null})"));
  ASSERT_TRUE(without_person.ok());
  EXPECT_EQ(write_compact(*without_person),
            R"({"found":true,"person":null,"provider":"blitz","operation":"person_enrichment"})");
}

// The shaped answer is built from the declared outputs, unlike the phone, company and person
// lookups, which keep the keys they receive. The "found" in this answer is therefore dropped, and
// provider and operation come first.
TEST(BlitzAnswers, SearchAnswersGoThroughTheDeclaredOutputs) {
  const Value answer = parse(R"({"results": [{"name": "Example Inc"}], "cursor": "abc", "total_results": 7,
                                 "results_length": 1, "max_results": 25, "found": true})");
  for (std::string_view method : {"company_search", "find_people"}) {
    SCOPED_TRACE(std::string(method));
    const auto mapped = blitz().map_answer(method, 200, answer);
    ASSERT_TRUE(mapped.ok());
    EXPECT_EQ(write_compact(*mapped), R"({"provider":"blitz","operation":")" + std::string(method) +
                                          R"(","results":[{"name":"Example Inc"}],"cursor":"abc","total_results":7,)"
                                          R"("results_length":1,"max_results":25})");
  }
}

}  // namespace
}  // namespace korvela::connectors

// prospeo through the registry: the nested bodies, the input groups that only
// check_input tests, the answer check before the declared outputs, and the error
// classes of the provider's codes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/prospeo/mod.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using model::ErrorClass;
using testing::body_outcome;
using testing::outcome;
using testing::parse;

// Lookup keys go under "data" and flags stay beside it. The order of keys is fixed by the provider
// code and not by the input, and the comparison depends on it.
TEST(Prospeo, BodiesNestTheLookupKeysUnderData) {
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view expected;  // the body sent, or the first error
  };
  // The email and mobile enrichment flags are always sent for a person and default to false.
  // only_verified_mobile comes after the data, and only when it reads as a flag: " True " is sent
  // as true, while "maybe" and null leave it out. Lookup keys are trimmed, and a blank or non-text
  // one is dropped, as with first_name 5. The email and linkedin methods send their single key,
  // ignore other lookup keys such as first_name, and fail under that key's name when it is
  // missing.
  const Case cases[] = {
      {"enrich_person", R"({"first_name": "Jane", "last_name": "Doe", "company_website": "example.com"})",
       R"({"only_verified_email":false,"enrich_mobile":false,)"
       R"("data":{"first_name":"Jane","last_name":"Doe","company_website":"example.com"}})"},
      {"enrich_person",
       R"({"company_name": " Example Inc ", "full_name": "Jane Doe", "first_name": "   ", "only_verified_mobile": false,)"
       R"( "enrich_mobile": " TRUE ", "only_verified_email": "false"})",
       R"({"only_verified_email":false,"enrich_mobile":true,"data":{"full_name":"Jane Doe","company_name":"Example Inc"},)"
       R"("only_verified_mobile":false})"},
      {"enrich_person", R"({"person_id": " p1 ", "only_verified_email": true, "only_verified_mobile": "maybe", "extra": "x"})",
       R"({"only_verified_email":true,"enrich_mobile":false,"data":{"person_id":"p1"}})"},
      {"enrich_person", R"({"person_id": "p1", "first_name": 5, "only_verified_mobile": " True "})",
       R"({"only_verified_email":false,"enrich_mobile":false,"data":{"person_id":"p1"},"only_verified_mobile":true})"},
      {"enrich_person_email", R"({"email": " jane@example.com ", "first_name": "Jane", "enrich_mobile": true})",
       R"({"only_verified_email":false,"enrich_mobile":true,"data":{"email":"jane@example.com"}})"},
      {"enrich_person_email", R"({"email": "  "})", "email"},
      {"enrich_person_email", R"({"linkedin_url": "https://www.linkedin.com/in/jane"})", "email"},
      {"enrich_person_linkedin", R"({"linkedin_url": "https://www.linkedin.com/in/jane", "only_verified_mobile": null})",
       R"({"only_verified_email":false,"enrich_mobile":false,"data":{"linkedin_url":"https://www.linkedin.com/in/jane"}})"},
      {"enrich_person_linkedin", R"({"linkedin_url": 1})", "linkedin_url"},
      // The company body has no flags, whatever the input holds.
      {"enrich_company",
       R"({"company_id": "c1", "company_website": " example.com ", "company_name": " ", "enrich_mobile": true,)"
       R"( "only_verified_mobile": true})",
       R"({"data":{"company_website":"example.com","company_id":"c1"}})"},
  };
  const kit::ProviderIntegration& prospeo = builtin_provider("prospeo");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    testing::expect_call_body(prospeo, c.method, c.input, c.expected);
  }
  // The builder is called directly, with a method that no case above uses. The valid email shows
  // that the method itself is what gets refused.
  EXPECT_EQ(outcome(prospeo::request_body("enrich_people", parse(R"({"email": "jane@example.com"})"))),
            "prospeo operation");
}

// The body leaves missing lookup keys out; the declared groups, which only
// check_input tests, catch an incomplete call.
TEST(Prospeo, CheckInputNeedsOneCompleteInputGroup) {
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view expected;
  };
  // A person needs person_id alone, or a full name or both name parts together with a company key.
  // A blank last name does not complete the pair, and a flag completes nothing. Only presence is
  // tested, so "x" passes as a company URL. A company needs one lookup key that is not blank.
  const Case cases[] = {
      {"enrich_person", R"({"first_name": "Jane", "last_name": "Doe"})", "inputs"},
      {"enrich_person", R"({"first_name": "Jane", "last_name": " ", "company_name": "Example"})", "inputs"},
      {"enrich_person", R"({"full_name": "Jane Doe", "company_linkedin_url": "https://www.linkedin.com/company/x"})",
       "ok"},
      {"enrich_person", R"({"first_name": "Jane", "last_name": "Doe", "company_linkedin_url": "x"})", "ok"},
      {"enrich_person", R"({"person_id": "p1"})", "ok"},
      {"enrich_person", R"({"enrich_mobile": true})", "inputs"},
      {"enrich_company", "{}", "inputs"},
      {"enrich_company", R"({"company_name": "  "})", "inputs"},
      {"enrich_company", R"({"company_linkedin_url": "https://www.linkedin.com/company/x"})", "ok"},
  };
  const kit::ProviderIntegration& prospeo = builtin_provider("prospeo");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    EXPECT_EQ(outcome(prospeo.check_input(c.method, parse(c.input))), c.expected);
  }
  // A first name alone completes no group, yet a body is still built from it. A caller that needs
  // a complete lookup therefore has to run check_input before build_request.
  EXPECT_EQ(body_outcome(prospeo.build_request("enrich_person", parse(R"({"first_name": " Jane "})"))),
            R"({"only_verified_email":false,"enrich_mobile":false,"data":{"first_name":"Jane"}})");
}

TEST(Prospeo, AnswersAreANoMatchOrAMatchBeforeTheOutputsAreRead) {
  struct Case {
    std::string_view method;
    std::uint16_t status;
    std::string_view answer;
    std::string_view expected;
  };
  // Every refusal gives this same text, so a case can show only one fault at a time; with two, the
  // table could not tell which check caught it.
  constexpr std::string_view kRefused = "prospeo response";
  // A no-match needs a 2xx status, the NO_MATCH code and an error member that is true or absent;
  // false and null are refused. A match needs error to be false, no error_code member at all, not
  // even null, and the method's own subject as an object. The other subject may be absent or null,
  // but no text. Inside a person, email and mobile must be objects or null. The outputs are then
  // flattened, so person.email.status becomes email_status, and null values leave no member.
  const Case cases[] = {
      {"enrich_person", 200, R"({"error": true, "error_code": "NO_MATCH"})",
       R"({"provider":"prospeo","operation":"enrich_person","error_code":"NO_MATCH"})"},
      {"enrich_company", 200, R"({"error_code": "NO_MATCH"})",
       R"({"provider":"prospeo","operation":"enrich_company","error_code":"NO_MATCH"})"},
      {"enrich_person", 200, R"({"error": false, "error_code": "NO_MATCH"})", kRefused},
      {"enrich_person", 200, R"({"error": true, "error_code": "INVALID_DATAPOINTS"})", kRefused},
      {"enrich_person", 200, R"({"error": null, "error_code": "NO_MATCH"})", kRefused},
      {"enrich_person", 400, R"({"error": true, "error_code": "NO_MATCH"})", kRefused},
      {"enrich_person", 199, R"({"error": true, "error_code": "NO_MATCH"})", kRefused},
      {"enrich_person", 200,
       R"({"error": false, "free_enrichment": true, "person": {"full_name": "Jane Doe", "email": {"email": "jane@example.com",)"
       R"( "status": "VERIFIED"}, "mobile": null}, "company": {"name": "Example", "employee_count": 40}})",
       R"({"provider":"prospeo","operation":"enrich_person","free_enrichment":true,"full_name":"Jane Doe",)"
       R"("email":"jane@example.com","email_status":"VERIFIED","company_name":"Example","employee_count":40})"},
      {"enrich_person_email", 204, R"({"error": false, "person": {}, "company": null})",
       R"({"provider":"prospeo","operation":"enrich_person_email"})"},
      {"enrich_person", 200, R"({"error": false, "person": {"email": "jane@example.com"}})", kRefused},
      {"enrich_person", 200, R"({"error": false, "person": {"mobile": "+1 555"}})", kRefused},
      {"enrich_person", 200, R"({"error": false, "person": {}, "company": "Example"})", kRefused},
      {"enrich_person", 200, R"({"error": false, "person": {}, "error_code": null})", kRefused},
      {"enrich_person", 200, R"({"error": false, "company": {"name": "Example"}})", kRefused},
      {"enrich_person", 200, R"({"person": {}})", kRefused},
      {"enrich_person_linkedin", 200, R"({"error": false, "person": null})", kRefused},
      {"enrich_company", 200, R"({"error": false, "company": {"name": "Example"}})",
       R"({"provider":"prospeo","operation":"enrich_company","company_name":"Example"})"},
      {"enrich_company", 200, R"({"error": false, "person": {"email": null}, "company": {}})",
       R"({"provider":"prospeo","operation":"enrich_company"})"},
      // A person beside the company is held to the same shape.
      {"enrich_company", 200, R"({"error": false, "person": {"email": "x"}, "company": {}})", kRefused},
      {"enrich_company", 200, R"({"error": false, "person": {}})", kRefused},
      {"enrich_company", 200, "[]", kRefused},
  };
  const kit::ProviderIntegration& prospeo = builtin_provider("prospeo");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status) + " " + std::string(c.answer));
    EXPECT_EQ(outcome(prospeo.map_answer(c.method, c.status, parse(c.answer))), c.expected);
  }
}

// This covers the failed call, where NO_MATCH is an error class; the test above shows the same
// code as a normal answer under a 2xx status.
TEST(Prospeo, ErrorCodesClassFailedCalls) {
  struct Case {
    // Status and answer can each be missing, as when a call ends without a response; with neither,
    // the class is provider_unavailable.
    std::optional<std::uint16_t> status;
    std::optional<std::string_view> answer;
    ErrorClass expected;
  };
  // A known code outranks the status: INVALID_DATAPOINTS is invalid input even under 500, and
  // INTERNAL_ERROR means unavailable even under 400. Codes match by exact case, so "no_match"
  // under 401 is an unknown code and the status makes it auth_failed. Among the statuses read this
  // way, 408 counts as unavailable, while 418 and 404 fall to invalid input.
  const Case cases[] = {
      {400, R"({"error_code": "INVALID_API_KEY"})", ErrorClass::auth_failed},
      {std::nullopt, R"({"error_code": "INSUFFICIENT_CREDITS"})", ErrorClass::payment_required},
      {500, R"({"error_code": "INVALID_DATAPOINTS"})", ErrorClass::invalid_input},
      {200, R"({"error_code": "INVALID_REQUEST"})", ErrorClass::invalid_input},
      {400, R"({"error_code": "NO_MATCH"})", ErrorClass::invalid_input},
      {400, R"({"error_code": "INTERNAL_ERROR"})", ErrorClass::provider_unavailable},
      // Another code: the status reading, or unavailable without a status.
      {429, R"({"error_code": "SLOW_DOWN"})", ErrorClass::rate_limited},
      {std::nullopt, R"({"error_code": "SLOW_DOWN"})", ErrorClass::provider_unavailable},
      {401, R"({"error_code": "no_match"})", ErrorClass::auth_failed},
      {403, R"({"error_code": ""})", ErrorClass::forbidden},
      {408, R"({"error_code": "TIMEOUT"})", ErrorClass::provider_unavailable},
      {418, R"({"error_code": "TEAPOT"})", ErrorClass::invalid_input},
      // No code text: the declaration and the status decide.
      {429, "{}", ErrorClass::rate_limited},
      {402, R"({"error_code": 5})", ErrorClass::payment_required},
      {404, "[]", ErrorClass::invalid_input},
      {401, std::nullopt, ErrorClass::auth_failed},
      {std::nullopt, std::nullopt, ErrorClass::provider_unavailable},
  };
  const kit::ProviderIntegration& prospeo = builtin_provider("prospeo");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status.value_or(0)) + " " + std::string(c.answer.value_or("no answer")));
    EXPECT_EQ(testing::error_class_of(prospeo, c.status, c.answer), c.expected);
  }
}

}  // namespace
}  // namespace korvela::connectors

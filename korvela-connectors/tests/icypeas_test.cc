// icypeas through the registry: the email finder's body, the check that an answer
// is a finished search, and the classes read from the answer alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using model::ErrorClass;
using testing::outcome;
using testing::parse;

// Drives the icypeas integration, fetched from the registry by name, with tables of literal JSON.
// The first test goes from a call's input to the body sent or the first error, the second from an
// answer and its HTTP status to the mapped result or a refusal, and the third from an answer and
// an optional status to an error class. The tests share no state, so each can run alone. Outcomes
// are compared as whole texts in the second test, so a change in the order of result fields fails
// as well as a change in their values.
TEST(Icypeas, EmailFinderBodyNeedsACompanyAndOneName) {
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view expected;  // the body sent, or the first error
  };
  // The company is checked before the names: an input with a blank firstname and no company
  // reports domain_or_company. When both names are missing the error is firstname. One name is
  // enough, and the other is then sent as an empty text; a lastname of 7 is not text and counts as
  // missing, so it goes out as "".
  const Case cases[] = {
      {"email_finder", R"({"firstname": " Jane ", "lastname": "Doe", "domain_or_company": " example.com "})",
       R"({"firstname":"Jane","lastname":"Doe","domainOrCompany":"example.com"})"},
      {"email_finder", R"({"lastname": " Doe ", "domain_or_company": "Example Inc"})",
       R"({"firstname":"","lastname":"Doe","domainOrCompany":"Example Inc"})"},
      {"email_finder", R"({"firstname": "Jane", "lastname": 7, "domain_or_company": "example.com"})",
       R"({"firstname":"Jane","lastname":"","domainOrCompany":"example.com"})"},
      {"email_finder", R"({"firstname": "  ", "domain_or_company": "example.com"})", "firstname"},
      {"email_finder", R"({"firstname": null, "lastname": "", "domain_or_company": "example.com"})", "firstname"},
      {"email_finder", R"({"firstname": "Jane", "lastname": "Doe", "domain_or_company": " "})", "domain_or_company"},
      {"email_finder", R"({"firstname": " "})", "domain_or_company"},
      // The other methods send their declared fields.
      {"email_validation", R"({"email": " jane@example.com "})", R"({"email":"jane@example.com"})"},
      {"reverse_email_lookup", R"({"email": " "})", "email"},
  };
  const kit::ProviderIntegration& icypeas = builtin_provider("icypeas");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    testing::expect_call_body(icypeas, c.method, c.input, c.expected);
  }
}

TEST(Icypeas, AnswersMustBeFinishedSearches) {
  struct Case {
    std::string_view method;
    std::uint16_t status;
    std::string_view answer;
    std::string_view expected;
  };
  // The refusals in this table share one text, so a failure does not tell which rule was at work.
  // A new case should break a single rule.
  constexpr std::string_view kRefused = "icypeas response";
  // The HTTP status must be a success, so 299 passes and 300 is refused. A status of FOUND or
  // DEBITED also needs a value that is not blank: " x " passes and keeps its spaces, while "  " is
  // refused. NOT_FOUND and DEBITED_NOT_FOUND pass without one. The success field may be absent,
  // but false or the text "true" is refused, and the status must match in case.
  const Case cases[] = {
      {"email_finder", 200,
       R"({"success": true, "status": "FOUND", "emails": [{"email": "jane@example.com", "certainty": "sure"}]})",
       R"({"provider":"icypeas","operation":"email_finder","success":true,"status":"FOUND",)"
       R"("email":"jane@example.com","certainty":"sure"})"},
      {"email_finder", 200, R"({"status": "DEBITED", "emails": [{"email": " x "}]})",
       R"({"provider":"icypeas","operation":"email_finder","status":"DEBITED","email":" x "})"},
      {"email_finder", 200, R"({"success": true, "status": "FOUND", "emails": [{"email": "  "}]})", kRefused},
      {"email_finder", 200, R"({"success": true, "status": "FOUND", "emails": []})", kRefused},
      {"email_validation", 200, R"({"status": "FOUND", "emails": {"email": "jane@example.com"}})", kRefused},
      {"email_finder", 200, R"({"status": "NOT_FOUND"})",
       R"({"provider":"icypeas","operation":"email_finder","status":"NOT_FOUND"})"},
      {"email_validation", 299, R"({"status": "DEBITED_NOT_FOUND", "success": true})",
       R"({"provider":"icypeas","operation":"email_validation","success":true,"status":"DEBITED_NOT_FOUND"})"},
      {"email_finder", 200, R"({"status": "IN_PROGRESS"})", kRefused},
      {"email_finder", 200, R"({"status": "SCHEDULED"})", kRefused},
      {"email_finder", 200, R"({"status": "not_found"})", kRefused},
      {"email_finder", 200, R"({"status": ["NOT_FOUND"]})", kRefused},
      {"email_finder", 200, R"({"success": true})", kRefused},
      {"email_finder", 200, R"({"success": false, "status": "NOT_FOUND"})", kRefused},
      {"email_finder", 200, R"({"success": "true", "status": "NOT_FOUND"})", kRefused},
      {"email_finder", 300, R"({"status": "NOT_FOUND"})", kRefused},
      {"email_finder", 404, R"({"status": "NOT_FOUND"})", kRefused},
      {"email_finder", 200, "{}", kRefused},
      {"email_finder", 200, R"(["NOT_FOUND"])", kRefused},
      // A reverse lookup's profile is "results", else "result".
      // (The check passes on "result"; the declared output keeps the first text it
      // finds, blank or not.)
      {"reverse_email_lookup", 200, R"({"status": "DEBITED", "results": " ", "result": "https://www.linkedin.com/in/jane"})",
       R"({"provider":"icypeas","operation":"reverse_email_lookup","status":"DEBITED","linkedin_url":" "})"},
      {"reverse_email_lookup", 200, R"({"status": "FOUND", "results": "https://www.linkedin.com/in/jane"})",
       R"({"provider":"icypeas","operation":"reverse_email_lookup","status":"FOUND",)"
       R"("linkedin_url":"https://www.linkedin.com/in/jane"})"},
      {"reverse_email_lookup", 200, R"({"status": "FOUND", "results": " ", "emails": [{"email": "jane@example.com"}]})",
       kRefused},
  };
  const kit::ProviderIntegration& icypeas = builtin_provider("icypeas");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status) + " " + std::string(c.answer));
    EXPECT_EQ(outcome(icypeas.map_answer(c.method, c.status, parse(c.answer))), c.expected);
  }
}

TEST(Icypeas, ClassesComeFromTheAnswerAlone) {
  struct Case {
    // Either half may be absent: a status without an answer, or an answer without a status.
    std::optional<std::uint16_t> status;
    std::optional<std::string_view> answer;
    ErrorClass expected;
  };
  // Validation errors come before the answer's status: NONE alone gives provider_unavailable, but
  // with success false and a validationErrors key it gives invalid_input, even when that key is
  // null. The text "false" does not count as false, so IN_PROGRESS decides there. A known status
  // wins over the HTTP one, so 429 with NONE is not rate_limited.
  const Case cases[] = {
      {200, R"({"success": false, "validationErrors": [], "status": "NONE"})", ErrorClass::invalid_input},
      {std::nullopt, R"({"success": false, "validationErrors": null})", ErrorClass::invalid_input},
      {500, R"({"success": "false", "validationErrors": [], "status": "IN_PROGRESS"})", ErrorClass::provider_unavailable},
      {429, R"({"status": "NONE"})", ErrorClass::provider_unavailable},
      {401, R"({"status": "BAD_INPUT"})", ErrorClass::invalid_input},
      {200, R"({"status": "NOT_FOUND"})", ErrorClass::invalid_input},
      {std::nullopt, R"({"status": "SCHEDULED"})", ErrorClass::provider_unavailable},
      {200, R"({"success": true, "status": "IN_PROGRESS"})", ErrorClass::provider_unavailable},
      {200, R"({"status": "DEBITED_NOT_FOUND"})", ErrorClass::invalid_input},
      {200, R"({"status": "INSUFFICIENT_FUNDS"})", ErrorClass::payment_required},
      // Nothing the hook knows: the status decides.
      {429, R"({"status": "in_progress"})", ErrorClass::rate_limited},
      {402, R"({"success": false})", ErrorClass::payment_required},
      {401, "{}", ErrorClass::auth_failed},
      {403, R"(["NONE"])", ErrorClass::forbidden},
      {500, std::nullopt, ErrorClass::provider_unavailable},
      {std::nullopt, R"({"success": false})", ErrorClass::provider_unavailable},
  };
  const kit::ProviderIntegration& icypeas = builtin_provider("icypeas");
  for (const Case& c : cases) {
    // The 0 and "no answer" are labels for the trace; the call below gets the empty optionals
    // themselves.
    SCOPED_TRACE(std::to_string(c.status.value_or(0)) + " " + std::string(c.answer.value_or("no answer")));
    EXPECT_EQ(testing::error_class_of(icypeas, c.status, c.answer), c.expected);
  }
}

}  // namespace
}  // namespace korvela::connectors

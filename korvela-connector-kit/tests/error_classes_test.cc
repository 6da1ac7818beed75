// Error classes, codes and messages of failed calls, on the built-in declarations
// and on fixtures.

#include "korvela-connector-kit/src/integration/error_classes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/tests/answer_fixture.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connector-kit/tests/json_text.h"
#include "korvela-connector-kit/tests/test_provider.h"

namespace korvela::kit {
namespace {

using model::ErrorClass;
using platform::json::Value;
using testing::builtin_provider;
using testing::json_of;
using testing::TestProvider;

using Status = std::optional<std::uint16_t>;
// Stands for a call that ended without a status, which is distinct from the status 0 although both
// are classed as provider_unavailable by default.
constexpr Status kNoStatus = std::nullopt;
// No answer at all, as opposed to the answer "null".
constexpr std::string_view kNoAnswer = "";

// kNoAnswer reaches the provider as a null pointer, while the text "null" is parsed and arrives as
// a pointer to a JSON null. The parsed value lives only until this function returns, so a provider
// may read it during the call but must not keep the pointer.
ErrorClass class_of(const ProviderIntegration& provider, Status status, std::string_view answer) {
  if (answer == kNoAnswer) return provider.error_class(status, nullptr);
  const Value value = json_of(answer);
  return provider.error_class(status, &value);
}

// The provider id selects a built-in provider only in the first test below. The table that runs
// against its own TestProvider shares this type but doesn't read the id.
struct ClassCase {
  std::string_view provider;
  Status status;
  std::string_view answer;
  ErrorClass expected;
};

// These cases pin the declared error entries of real providers, so a change to a declaration that
// moves a failure into another class shows up here. Statuses without a fitting entry fall back to
// the class of the bare status.
TEST(ErrorClasses, FollowTheBuiltInDeclarations) {
  // Entries are bound to their status: "run-failed" makes an apify 400 a provider_error, but under
  // 404 the same type leaves invalid_input. Zenrows codes must match exactly, so "auth005", "
  // AUTH005" and the number 5 all end as payment_required. Instantly differs in trimming its text,
  // including U+00A0 and U+3000, yet still needs the whole lower-case word at the top level of the
  // answer. Its "pending" even overrides a 401, which would otherwise be auth_failed.
  const ClassCase cases[] = {
      {"zenrows", 402, R"({"code":"AUTH010"})", ErrorClass::forbidden},
      {"zenrows", 402, R"({"code":"AUTH012"})", ErrorClass::forbidden},
      {"zenrows", 402, R"({"code":"AUTH005"})", ErrorClass::auth_failed},
      {"zenrows", 402, R"({"code":"auth005"})", ErrorClass::payment_required},
      {"zenrows", 402, R"({"code":" AUTH005"})", ErrorClass::payment_required},
      {"zenrows", 402, R"({"code":5})", ErrorClass::payment_required},
      {"zenrows", 402, R"({"code":"AUTH999"})", ErrorClass::payment_required},
      {"zenrows", 402, kNoAnswer, ErrorClass::payment_required},
      {"zenrows", 424, kNoAnswer, ErrorClass::provider_error},
      {"zenrows", 424, R"({"code":"AUTH010"})", ErrorClass::provider_error},
      {"zenrows", kNoStatus, R"({"code":"AUTH010"})", ErrorClass::provider_unavailable},
      {"apify", 400, R"({"error":{"type":"run-failed"}})", ErrorClass::provider_error},
      {"apify", 400, R"({"error":{"type":"actor-run-failed"}})", ErrorClass::provider_error},
      {"apify", 400, R"({"error":{"type":"invalid-input"}})", ErrorClass::invalid_input},
      {"apify", 400, kNoAnswer, ErrorClass::invalid_input},
      {"apify", 404, R"({"error":{"type":"actor-not-found"}})", ErrorClass::provider_error},
      {"apify", 404, R"({"error":{"type":"run-failed"}})", ErrorClass::invalid_input},
      {"apify", 408, kNoAnswer, ErrorClass::provider_response_lost},
      {"apify", 408, R"({"error":{"type":"run-failed"}})", ErrorClass::provider_response_lost},
      {"apify", kNoStatus, kNoAnswer, ErrorClass::provider_unavailable},
      {"findymail", 423, kNoAnswer, ErrorClass::forbidden},
      {"findymail", 402, "{}", ErrorClass::payment_required},
      {"aiark", 501, kNoAnswer, ErrorClass::invalid_input},
      {"aiark", 500, kNoAnswer, ErrorClass::provider_unavailable},
      {"bounceban", 405, R"({"message":"bad key"})", ErrorClass::auth_failed},
      {"instantly", kNoStatus, R"({"verification_status":"  pending  "})", ErrorClass::provider_unavailable},
      {"instantly", kNoStatus, "{\"verification_status\":\"\\u00a0pending\\u3000\"}",
       ErrorClass::provider_unavailable},
      {"instantly", 401, R"({"verification_status":"pending"})", ErrorClass::provider_unavailable},
      // The status alone would say invalid_input: the trimmed text decides.
      {"instantly", 400, R"({"verification_status":"  pending  "})", ErrorClass::provider_unavailable},
      {"instantly", 400, "{\"verification_status\":\"\\u00a0pending\\u3000\"}", ErrorClass::provider_unavailable},
      {"instantly", 400, R"({"verification_status":"Pending"})", ErrorClass::invalid_input},
      {"instantly", 400, R"({"verification_status":"pending verification"})", ErrorClass::invalid_input},
      {"instantly", 400, R"({"data":{"verification_status":"pending"}})", ErrorClass::invalid_input},
      {"instantly", 400, R"(["pending"])", ErrorClass::invalid_input},
      {"instantly", 408, kNoAnswer, ErrorClass::provider_unavailable},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + (c.status ? std::to_string(*c.status) : "no status") + " " +
                 std::string(c.answer));
    EXPECT_EQ(class_of(builtin_provider(c.provider), c.status, c.answer), c.expected);
  }
}

// Covers the fallback from status to class. Among the client errors, 401, 402, 403, 408 and 429
// have classes of their own, and the other 4xx values tried give invalid_input. Values outside
// that range, including 0, 399 and the largest 16-bit number, give provider_unavailable, as does a
// missing status.
TEST(ErrorClasses, ReadTheStatusWhereNothingElseDecides) {
  struct Case {
    Status status;
    ErrorClass expected;
  };
  const Case cases[] = {
      {kNoStatus, ErrorClass::provider_unavailable}, {0, ErrorClass::provider_unavailable},
      {200, ErrorClass::provider_unavailable},       {399, ErrorClass::provider_unavailable},
      {400, ErrorClass::invalid_input},              {401, ErrorClass::auth_failed},
      {402, ErrorClass::payment_required},           {403, ErrorClass::forbidden},
      {404, ErrorClass::invalid_input},              {408, ErrorClass::provider_unavailable},
      {429, ErrorClass::rate_limited},               {499, ErrorClass::invalid_input},
      {500, ErrorClass::provider_unavailable},       {503, ErrorClass::provider_unavailable},
      {65535, ErrorClass::provider_unavailable},
  };
  const ProviderIntegration& leadocean = builtin_provider("leadocean");
  // A provider without a declaration must fall back exactly like leadocean, whose declaration has
  // nothing that decides these cases.
  TestProvider without_declaration(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status ? std::to_string(*c.status) : "no status");
    // The class must not depend on the body here, so each status is tried with no answer, with a
    // JSON null and with an object whose "error" no rule picks up.
    for (std::string_view answer : {kNoAnswer, std::string_view("null"), std::string_view(R"({"error":"x"})")}) {
      EXPECT_EQ(class_of(leadocean, c.status, answer), c.expected);
      EXPECT_EQ(class_of(*without_declaration, c.status, answer), c.expected);
    }
    // status_error_class takes a plain number, so the case without a status can only be checked
    // through the providers.
    if (c.status) {
      EXPECT_EQ(status_error_class(*c.status), c.expected);
    }
  }
}

// Entries are tried in declared order, and those of another status or with a failing match are
// passed over. For 402 and "LOCKED" the first 402 entry gives forbidden; "locked" fails that match
// and reaches the unconditional no_credits entry, which hides the internal entry after it. For 409
// the JSON number 1 doesn't equal the text "1", so no entry fits and the status alone gives
// invalid_input.
TEST(ErrorClasses, TakeTheFirstMatchingEntryOfTheStatus) {
  catalog::ConnectorDeclaration declaration = testing::read_fixture(testing::kAnswerFixture);
  // Bodies compare texts byte for byte; a number written alike never matches.
  declaration.errors = {
      {409, ErrorClass::stopped, catalog::Match{"/code", "1"}},
      {402, ErrorClass::forbidden, catalog::Match{"/code", "LOCKED"}},
      {402, ErrorClass::no_credits, std::nullopt},
      {402, ErrorClass::internal, std::nullopt},
      {409, ErrorClass::answer_mismatch, catalog::Match{"", "whole"}},
  };
  // The declaration is moved into the provider, so its error entries have to be in place before
  // this line.
  TestProvider provider(std::move(declaration));
  const ClassCase cases[] = {
      {"", 402, R"({"code":"LOCKED"})", ErrorClass::forbidden},
      {"", 402, R"({"code":"locked"})", ErrorClass::no_credits},
      {"", 402, kNoAnswer, ErrorClass::no_credits},
      {"", 409, R"({"code":"1"})", ErrorClass::stopped},
      {"", 409, R"({"code":1})", ErrorClass::invalid_input},
      {"", 409, R"("whole")", ErrorClass::answer_mismatch},
      {"", 409, kNoAnswer, ErrorClass::invalid_input},
      {"", kNoStatus, R"({"code":"LOCKED"})", ErrorClass::provider_unavailable},
  };
  for (const ClassCase& c : cases) {
    // A case without a status is traced as 0; that affects only the failure text, as the call
    // below passes the optional itself.
    SCOPED_TRACE(std::to_string(c.status.value_or(0)) + " " + std::string(c.answer));
    EXPECT_EQ(class_of(*provider, c.status, c.answer), c.expected);
  }
}

// The hook is asked before the declared entries and before the status. When it returns nullopt the
// ordinary order goes on: 500 with "{}" gives the declared provider_error, and the call with
// neither status nor answer gives provider_unavailable.
TEST(ErrorClasses, AProviderRuleThatDecidesComesFirst) {
  struct Seen {
    Status status;
    bool answered;
  };
  // The hook holds a reference to this vector, so it is declared before the provider and outlives
  // it.
  std::vector<Seen> seen;
  ProviderHooks hooks;
  hooks.error_class = [&seen](Status status, const Value* answer) -> std::optional<ErrorClass> {
    seen.push_back({status, answer != nullptr});
    // The null check has to come first, since the hook also runs for calls that got no answer.
    if (answer != nullptr && answer->get("decide") != nullptr) return ErrorClass::no_credits;
    return std::nullopt;
  };
  catalog::ConnectorDeclaration declaration = testing::read_fixture(testing::kAnswerFixture);
  // A bare 500 would be provider_unavailable, so declaring provider_error for it lets the test
  // tell the declared entry from the status fallback.
  declaration.errors = {{500, ErrorClass::provider_error, std::nullopt}};
  TestProvider provider(std::move(declaration), std::move(hooks));

  EXPECT_EQ(class_of(*provider, 500, R"({"decide":1})"), ErrorClass::no_credits);
  EXPECT_EQ(class_of(*provider, kNoStatus, R"({"decide":1})"), ErrorClass::no_credits);
  EXPECT_EQ(class_of(*provider, 500, "{}"), ErrorClass::provider_error);
  EXPECT_EQ(class_of(*provider, kNoStatus, kNoAnswer), ErrorClass::provider_unavailable);
  // Four calls must leave four records, so the hook runs once per call, also without a status or
  // an answer. The assertion stops the test before the indexed reads below could go past the end.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].status, kNoStatus);
  EXPECT_FALSE(seen[3].answered);
}

// Of the built-in providers, only apify gives a message here, and only for status 400 with a text
// at "message" inside "error". The text is trimmed at its ends, U+2003 and U+00A0 included, while
// the newline between its lines stays. Text that is blank after trimming gives no message instead
// of an empty one.
TEST(ErrorMessages, ComeOnlyFromApifyWithoutTheProviderModules) {
  struct Case {
    std::uint16_t status;
    std::string_view answer;
    std::optional<std::string_view> message;
  };
  const Case cases[] = {
      {400, R"({"error":{"message":"  Input is not valid.  "}})", "Input is not valid."},
      {400, "{\"error\":{\"message\":\"\\u2003Line one\\nline two\\u00a0\"}}", "Line one\nline two"},
      {400, R"({"error":{"message":"   "}})", std::nullopt},
      {400, R"({"error":{"message":""}})", std::nullopt},
      {400, R"({"error":{"message":7}})", std::nullopt},
      {400, R"({"error":"message"})", std::nullopt},
      {400, R"({"message":"top level"})", std::nullopt},
      {404, R"({"error":{"message":"Actor not found"}})", std::nullopt},
      {408, R"({"error":{"message":"Timed out"}})", std::nullopt},
  };
  const ProviderIntegration& apify = builtin_provider("apify");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + std::string(c.answer));
    const Value answer = json_of(c.answer);
    const std::optional<std::string> message = apify.error_message(c.status, answer);
    if (c.message) {
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(*message, *c.message);
    } else {
      // The streamed dereference is evaluated only if the expectation fails, which is exactly when
      // the optional holds a message.
      EXPECT_FALSE(message.has_value()) << *message;
    }
  }

  // Every other provider has neither message nor code here: their rules come with
  // the provider modules.
  const Value answer = json_of(R"({"error":{"message":"Bad"},"code":"validation_error","detail":"x",)"
                               R"("message":"API access is not included in your plan"})");
  // The answer combines several common error shapes, so a provider that began to read one of them
  // would be noticed.
  for (const ProviderRegistration& entry : testing::builtin_registry().entries) {
    SCOPED_TRACE(std::string(entry.id));
    for (std::uint16_t status : {400, 403, 422}) {
      EXPECT_FALSE(entry.provider->error_code(status, answer).has_value());
      // Apify is left out because this answer has "Bad" at the place it reads, so it gives a
      // message for status 400. Its error code is still checked above.
      if (entry.id != "apify") {
        EXPECT_FALSE(entry.provider->error_message(status, answer).has_value());
      }
    }
  }
}

// The provider has no declaration, so the code and message can come only from the hooks. Each
// result must be passed on unchanged, and a nullopt from a hook must stay empty, with no default
// text put in its place.
TEST(ErrorMessages, PassOnTheProvidersSlots) {
  ProviderHooks hooks;
  // The hook returns a view, so the text must outlive the call; a string literal does, a local
  // std::string would not.
  hooks.error_code = [](std::uint16_t status, const Value&) -> std::optional<std::string_view> {
    if (status == 422) return "duplicate_email";
    return std::nullopt;
  };
  hooks.error_message = [](std::uint16_t status, const Value& answer) -> std::optional<std::string> {
    // The type check guards the dereference in the next line, which needs an answer that really is
    // a string.
    if (status != 400 || !answer.is_string()) return std::nullopt;
    return *answer.if_string();
  };
  TestProvider provider(std::nullopt, std::move(hooks));
  EXPECT_EQ(provider->error_code(422, Value(nullptr)), std::optional<std::string_view>("duplicate_email"));
  EXPECT_FALSE(provider->error_code(400, Value(nullptr)).has_value());
  EXPECT_EQ(provider->error_message(400, Value("why")), std::optional<std::string>("why"));
  EXPECT_FALSE(provider->error_message(422, Value("why")).has_value());
}

}  // namespace
}  // namespace korvela::kit

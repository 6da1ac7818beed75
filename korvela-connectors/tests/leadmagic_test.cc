// leadmagic's error codes and messages through the registry.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using testing::parse;

// The e-mail finder's hint when it lacks the company, as the provider writes it.
constexpr std::string_view kMissingCompany =
    "Add a company domain or company_name so Email Finder can resolve the address. If you only have the B2B "
    "profile URL, use /v1/people/b2b-profile-to-email to get the work email directly.";

// Setting the members on a parsed empty object lets the detail hold a newline or other special
// character as it stands, with no JSON escaping in the cases.
Value answer_with_detail(std::string_view code, const std::string& detail) {
  Value answer = parse("{}");
  answer.if_object()->set("code", Value(code));
  answer.if_object()->set("detail", Value(detail));
  return answer;
}

TEST(LeadmagicErrors, ValidationFailuresHaveACodeAndTheirDetail) {
  // One case below cuts the hint to 182 bytes, which must be exactly one short of the whole. If
  // the text changes, this stops the test before that case loses its meaning.
  ASSERT_EQ(kMissingCompany.size(), 183u);
  const std::string hint(kMissingCompany);
  struct Case {
    std::uint16_t status;
    Value answer;
    // Empty when the hook gives no code of its own. Here the message is then empty too, but a code
    // can come without a message.
    std::optional<std::string_view> code;
    std::optional<std::string> message;
  };
  // The hint earns input_missing only byte for byte, before trimming: with one space added the
  // code is provider_validation, though the trimmed message is the same 183 bytes. Without its
  // final full stop it is also just a validation failure. Both results need status 400 and the
  // exact code text, so 422, a capital letter or a trailing space gives neither. A detail that is
  // no text, or blank even by the wide space U+3000, leaves the code but no message.
  const Case cases[] = {
      {400, parse(R"({"code": "validation_error"})"), "provider_validation", std::nullopt},
      {400, answer_with_detail("validation_error", hint), "input_missing", hint},
      {400, answer_with_detail("validation_error", hint + " "), "provider_validation", hint},
      {400, answer_with_detail("validation_error", "\n" + hint), "provider_validation", hint},
      {400, answer_with_detail("validation_error", hint.substr(0, 182)), "provider_validation", hint.substr(0, 182)},
      {400, answer_with_detail("validation_error", "  Email is required.  "), "provider_validation",
       "Email is required."},
      {400, answer_with_detail("validation_error", " \u3000 "), "provider_validation", std::nullopt},
      {400, parse(R"({"code": "validation_error", "detail": 5})"), "provider_validation", std::nullopt},
      {400, parse(R"({"code": "validation_error", "detail": ["Email is required."]})"), "provider_validation",
       std::nullopt},
      {422, answer_with_detail("validation_error", hint), std::nullopt, std::nullopt},
      {404, answer_with_detail("validation_error", "Email is required."), std::nullopt, std::nullopt},
      {400, answer_with_detail("not_found", "Email is required."), std::nullopt, std::nullopt},
      {400, answer_with_detail("Validation_Error", hint), std::nullopt, std::nullopt},
      {400, answer_with_detail("validation_error ", hint), std::nullopt, std::nullopt},
      {400, parse(R"({"code": null, "detail": "Email is required."})"), std::nullopt, std::nullopt},
      {400, parse(R"(["validation_error"])"), std::nullopt, std::nullopt},
      {400, parse(R"("validation_error")"), std::nullopt, std::nullopt},
  };
  const kit::ProviderIntegration& leadmagic = kit::testing::builtin_provider("leadmagic");
  for (const Case& c : cases) {
    // The answer goes into the trace because most cases share status 400 and differ in the body
    // alone.
    SCOPED_TRACE(std::to_string(c.status) + " " + platform::json::write_compact(c.answer));
    EXPECT_EQ(leadmagic.error_code(c.status, c.answer), c.code);
    EXPECT_EQ(leadmagic.error_message(c.status, c.answer), c.message);
  }
}

}  // namespace
}  // namespace korvela::connectors

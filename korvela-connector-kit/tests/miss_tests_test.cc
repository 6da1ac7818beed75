// Miss tests: the rules of a declared result, the declaration's "miss", a null
// answer, and the provider's own test before them.

#include "korvela-connector-kit/src/integration/miss_tests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/tests/answer_fixture.h"
#include "korvela-connector-kit/tests/json_text.h"
#include "korvela-connector-kit/tests/test_provider.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using model::OutcomeClass;
using platform::json::Value;
using testing::json_of;
using testing::kAnswerFixture;
using testing::TestProvider;
using RuleTest = model::TestFile::Variant;

model::TestFile test_of(RuleTest variant, std::string text = {}, bool value = false) {
  return {variant, std::move(text), value};
}

TEST(MissTests, EachRuleTestMatchesItsValues) {
  struct Case {
    std::string_view name;
    model::TestFile test;
    std::string_view answer;  // the value tested is at /v
    bool matches;
  };
  const Case cases[] = {
      {"equals the same bytes", test_of(RuleTest::equals, "x"), R"({"v":"x"})", true},
      {"equals without case folding", test_of(RuleTest::equals, "x"), R"({"v":"X"})", false},
      {"equals without trimming", test_of(RuleTest::equals, "x"), R"({"v":" x"})", false},
      {"equals leading nowhere", test_of(RuleTest::equals, ""), R"({})", false},
      {"is true on true", test_of(RuleTest::is, {}, true), R"({"v":true})", true},
      {"is true on the text true", test_of(RuleTest::is, {}, true), R"({"v":"true"})", false},
      {"is false on null", test_of(RuleTest::is, {}, false), R"({"v":null})", false},
      {"blank leading nowhere", test_of(RuleTest::blank), R"({})", true},
      {"blank on null", test_of(RuleTest::blank), R"({"v":null})", true},
      {"blank on white space", test_of(RuleTest::blank), "{\"v\":\" \\t\\u00a0\\u3000\"}", true},
      {"blank on a text", test_of(RuleTest::blank), R"({"v":" a "})", false},
      {"blank on 0", test_of(RuleTest::blank), R"({"v":0})", false},
      {"blank on an empty array", test_of(RuleTest::blank), R"({"v":[]})", false},
      {"present on a text", test_of(RuleTest::present), R"({"v":"a"})", true},
      {"present on white space", test_of(RuleTest::present), R"({"v":"\u2003"})", false},
      {"present on a non-empty array", test_of(RuleTest::present), R"({"v":["a"]})", false},
      {"present on a number", test_of(RuleTest::present), R"({"v":1})", false},
      {"present leading nowhere", test_of(RuleTest::present), R"({})", false},
      {"filled on 0", test_of(RuleTest::filled), R"({"v":0})", true},
      {"filled on true", test_of(RuleTest::filled), R"({"v":true})", true},
      {"filled on false", test_of(RuleTest::filled), R"({"v":false})", false},
      {"filled on null", test_of(RuleTest::filled), R"({"v":null})", false},
      {"filled on a non-empty array", test_of(RuleTest::filled), R"({"v":["a"]})", true},
      {"filled on an empty array", test_of(RuleTest::filled), R"({"v":[]})", false},
      {"filled on an object", test_of(RuleTest::filled), R"({"v":{"a":null}})", true},
      {"filled on an empty object", test_of(RuleTest::filled), R"({"v":{}})", false},
      {"filled on white space", test_of(RuleTest::filled), R"({"v":"  "})", false},
      {"zero on 0", test_of(RuleTest::zero), R"({"v":0})", true},
      {"zero on 0.0", test_of(RuleTest::zero), R"({"v":0.0})", true},
      {"zero on -0", test_of(RuleTest::zero), R"({"v":-0})", true},
      {"zero on 0e5", test_of(RuleTest::zero), R"({"v":0e5})", true},
      {"zero on 0.001", test_of(RuleTest::zero), R"({"v":0.001})", false},
      {"zero on the text 0", test_of(RuleTest::zero), R"({"v":"0"})", false},
      {"zero on false", test_of(RuleTest::zero), R"({"v":false})", false},
      {"any leading nowhere", test_of(RuleTest::any), R"({})", true},
      {"any on null", test_of(RuleTest::any), R"({"v":null})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    catalog::IntegrationResult result;
    result.rules.push_back({"/v", c.test, OutcomeClass::found, false});
    EXPECT_EQ(classify_answer(result, json_of(c.answer)), c.matches ? OutcomeClass::found : OutcomeClass::unknown);
  }
}

TEST(MissTests, TheFirstMatchingRuleGivesTheClass) {
  catalog::IntegrationResult result;
  result.rules.push_back({"/email", test_of(RuleTest::blank), OutcomeClass::not_found, false});
  result.rules.push_back({"/email", test_of(RuleTest::present), OutcomeClass::valid, true});
  result.rules.push_back({"", test_of(RuleTest::any), OutcomeClass::error, false});
  struct Case {
    std::string_view answer;
    OutcomeClass outcome;
  };
  const Case cases[] = {
      {R"({})", OutcomeClass::not_found},
      {R"({"email":null})", OutcomeClass::not_found},
      {R"({"email":"   "})", OutcomeClass::not_found},
      {"null", OutcomeClass::not_found},
      {R"({"email":"a@example.com"})", OutcomeClass::valid},
      {R"({"email":7})", OutcomeClass::error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer));
    EXPECT_EQ(classify_answer(result, json_of(c.answer)), c.outcome);
  }
  EXPECT_EQ(classify_answer(catalog::IntegrationResult{}, Value(nullptr)), OutcomeClass::unknown);
}

TEST(MissTests, GoFromTheDeclaredResultToTheFileTestToNull) {
  TestProvider provider(kAnswerFixture);
  struct Case {
    std::string_view name;
    std::string_view method;
    std::string_view answer;
    bool miss;
  };
  const Case cases[] = {
      {"result: blank email", "lookup", R"({"email":" "})", true},
      {"result: found email", "lookup", R"({"email":"a@example.com"})", false},
      {"result: null, blank matches nowhere", "lookup", "null", true},
      // The result decides alone: the file test and null are never reached.
      {"result: the file test's answer", "lookup", R"({"email":"a@example.com","status":"not_found"})", false},
      {"result: not_found", "judge", R"({"verdict":"none"})", true},
      {"result: invalid is no miss", "judge", R"({"verdict":"bad"})", false},
      {"result: found is no miss", "judge", R"({"verdict":"good"})", false},
      {"result: no rule matches null", "judge", "null", false},
      {"no result: the file test", "status", R"({"status":"not_found"})", true},
      {"no result: the file test by bytes", "status", R"({"status":"NOT_FOUND"})", false},
      {"no result: the file test needs a text", "status", R"({"status":["not_found"]})", false},
      {"no result: null", "status", "null", true},
      {"no result: anything else", "status", R"({})", false},
      {"unknown method: the file test", "Lookup", R"({"status":"not_found"})", true},
      {"unknown method: null", "Lookup", "null", true},
      {"unknown method: anything else", "Lookup", R"({"email":" "})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(provider->is_miss(c.method, json_of(c.answer)), c.miss);
  }

  TestProvider without(std::nullopt);
  EXPECT_TRUE(without->is_miss("lookup", Value(nullptr)));
  EXPECT_FALSE(without->is_miss("lookup", json_of(R"({"status":"not_found"})")));
}

TEST(MissTests, TheProvidersOwnTestComesFirst) {
  struct Case {
    std::string_view name;
    std::optional<bool> own;  // none: the hook declines
    bool fails = false;
    std::string_view answer;
    bool miss;
  };
  const Case cases[] = {
      {"its yes on a found email", true, false, R"({"email":"a@example.com"})", true},
      {"its no on null", false, false, "null", false},
      {"declined: the declared result", std::nullopt, false, R"({"email":""})", true},
      {"failed: the declared result", std::nullopt, true, R"({"email":"a@example.com"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    std::vector<std::string> asked;
    ProviderHooks hooks;
    hooks.answer_is_empty = [&asked, &c](std::string_view method, const Value&) -> HookOutcome<bool> {
      asked.emplace_back(method);
      if (c.fails) return IntegrationError::bad_value("answer");
      if (!c.own) return kNotHandled;
      return *c.own;
    };
    TestProvider provider(kAnswerFixture, std::move(hooks));
    EXPECT_EQ(provider->is_miss("lookup", json_of(c.answer)), c.miss);
    EXPECT_EQ(asked, std::vector<std::string>{"lookup"});
  }
}

}  // namespace
}  // namespace korvela::kit

// Call inputs and answers nested far deeper than any JSON text the reader takes
// (it stops at 128 levels), through the providers' operations as a caller makes
// them. No walk of the runtime or the hooks recurses on the machine stack, so the
// sanitizer build, whose frames are larger, runs these too. A call input deeper
// than the reader reads is refused where its walk begins, since a body made of it
// could be read back by no such reader; one level less is sent as before.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <string_view>

#include "korvela-connector-kit/src/integration/provider_integration.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/ai_provider_calls.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/testing/deep_json.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using platform::json::Object;
using platform::json::Value;
using platform::testing::nested_value;
using testing::describe;
using testing::parse;

constexpr std::size_t kDeep = 100'000;

// The input text with the value set at the key.
Value with_member(std::string_view text, std::string_view key, Value value) {
  Value input = parse(text);
  input.if_object()->set(std::string(key), std::move(value));
  return input;
}

// The part as the member "k" of an object.
Value in_object(Value part) {
  Object object;
  object.append_new("k", std::move(part));
  return Value(std::move(object));
}

// An object that nests `levels` levels.
Value nested_object(std::size_t levels) { return in_object(nested_value(levels - 1, Value("x"))); }

// A search answer whose one result holds the part.
Value organic_answer(Value part) {
  return with_member("{}", "organic", Value(platform::json::Array{with_member(R"({"title":"Coffee"})", "sitelinks", std::move(part))}));
}

constexpr std::string_view kAnthropicTurn =
    R"({"type":"message","role":"assistant","stop_reason":"end_turn","content":[{"type":"text","text":"{\"industry\": \"Retail\"}"}]})";
constexpr std::string_view kOpenaiResponse =
    R"({"status":"completed","output":[{"type":"message","content":[{"type":"output_text","text":"{\"industry\": \"Retail\"}"}]}]})";

std::string outcome(const platform::Status<catalog::IntegrationError>& status) {
  return status ? "ok" : describe(status.error());
}

template <class T>
std::string outcome(const platform::Result<T, catalog::IntegrationError>& result) {
  return result ? "ok" : describe(result.error());
}

struct Call {
  std::string_view provider;
  std::string_view method;
  std::string_view input;
  std::string_view key;  // where the deep value goes
  std::optional<std::string_view> instance_url;
  std::string_view credential;
};

constexpr std::string_view kEmailbisonUrl = "https://send.example.com";
constexpr std::string_view kEmailbisonCredential = R"({"v":1,"url":"https://send.example.com","token":"tok"})";

const Call kLeadmagicFinder = {"leadmagic", "email_finder", R"({"first_name":"Ada","last_name":"Lovelace"})",
                               "company_name", std::nullopt, "key"};
const Call kSerperSearch = {"serper", "search", R"({"q":"coffee"})", "gl", std::nullopt, "key"};
const Call kExaAnswer = {"exa", "answer", R"({"query":"why"})", "schema", std::nullopt, "key"};

TEST(DeepValues, ACallInputDeeperThanTheReaderReadsIsRefusedByEveryOperation) {
  struct Case {
    Call call;
    std::string_view error;
  };
  const Case cases[] = {
      {kLeadmagicFinder, "BadValue company_name"},
      {{"leadmagic", "email_finder", kLeadmagicFinder.input, "notes", std::nullopt, "key"}, "BadValue provider input"},
      {kSerperSearch, "BadValue gl"},
      {kExaAnswer, "BadValue schema"},
      {{"findymail", "reverse_email_lookup", R"({"email":"ada@example.com"})", "with_profile", std::nullopt, "key"},
       "BadValue with_profile"},
      {{"emailbison", "campaign_list", R"({"instance_url":"https://send.example.com"})", "search", kEmailbisonUrl,
        kEmailbisonCredential},
       "BadValue search"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call.provider) + " " + std::string(c.call.method));
    const kit::ProviderIntegration& provider = builtin_provider(c.call.provider);
    const Value input = with_member(c.call.input, c.call.key, nested_value(kDeep, Value("x")));
    EXPECT_EQ(outcome(provider.check_call(c.call.method, input)), c.error);
    EXPECT_EQ(outcome(provider.check_input(c.call.method, input)), c.error);
    EXPECT_EQ(outcome(provider.input_with_connection(c.call.method, input, c.call.instance_url)), c.error);
    EXPECT_EQ(outcome(provider.input_with_credential(c.call.method, input, c.call.credential)), c.error);
    EXPECT_EQ(outcome(provider.build_request(c.call.method, input)), c.error);
  }
  const Value whole = nested_value(kDeep, Value("x"));
  EXPECT_EQ(outcome(builtin_provider("serper").build_request("search", whole)), "BadValue provider input");
  EXPECT_EQ(outcome(builtin_provider("leadmagic").check_call("email_finder", whole)), "BadValue provider input");
}

// serper and exa copy these members into their bodies as they stand: at one level
// less than the refusal, the body is still a text that the reader takes back.
TEST(DeepValues, AnInputAtTheReadersLimitMakesABodyTheReaderReads) {
  struct Case {
    Call call;
    Value value;
  };
  const Case cases[] = {
      {kSerperSearch, nested_value(127, Value("x"))},
      {kExaAnswer, nested_object(127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.provider);
    const kit::ProviderIntegration& provider = builtin_provider(c.call.provider);
    const Value input = with_member(c.call.input, c.call.key, c.value);
    EXPECT_TRUE(provider.check_call(c.call.method, input));
    auto request = provider.build_request(c.call.method, input);
    ASSERT_TRUE(request) << describe(request.error());
    ASSERT_TRUE(request->body.has_value());
    auto read_back = platform::json::parse(platform::json::write_compact(*request->body));
    ASSERT_TRUE(read_back.ok()) << read_back.error().message;
    EXPECT_EQ(*read_back, *request->body);

    const Value deeper = with_member(c.call.input, c.call.key, Value(platform::json::Array{c.value}));
    EXPECT_EQ(outcome(provider.build_request(c.call.method, deeper)), "BadValue " + std::string(c.call.key));
  }
}

// What the answer operations other than the mapping decide of an answer.
std::string verdicts(const kit::ProviderIntegration& provider, std::string_view method, const Value& answer) {
  auto next = provider.next_page(kit::PagingKind::page, kit::PageState{}, answer);
  return "miss " + std::to_string(provider.is_miss(method, answer)) + ", class " +
         std::to_string(static_cast<int>(provider.error_class(500, &answer))) + ", code " +
         std::string(provider.error_code(500, answer).value_or("-")) + ", message " +
         provider.error_message(500, answer).value_or("-") + ", next page " + outcome(next);
}

// Answers are never refused for their depth: a deep part that a mapping keeps is
// kept whole, and depth changes nothing that the other answer operations decide.
TEST(DeepValues, DeepAnswersAreMappedAndJudgedAsShallowOnes) {
  using Answer = Value (*)(Value part);
  struct Case {
    std::string_view provider;
    std::string_view method;
    Answer answer;            // an answer that holds the part
    std::string_view held;    // the pointer to what holds the part, in the answer
    std::string_view kept;    // and in the row's answer, which keeps it whole
  };
  const Case cases[] = {
      {"leadmagic", "email_finder",
       [](Value part) { return with_member(R"({"email":"ada@example.com"})", "work_experience", std::move(part)); },
       "/work_experience", "/work_experience"},
      {"findymail", "tech_lookup", [](Value part) { return with_member("{}", "technologies", std::move(part)); },
       "/technologies", "/technologies"},
      {"exa", "answer", [](Value part) { return with_member("{}", "answer", in_object(std::move(part))); }, "/answer",
       "/answer"},
      {"serper", "search", &organic_answer, "/organic", "/organic"},
      {"serper", "search_row", &organic_answer, "/organic", "/organic"},
      {"anthropic", "generate",
       [](Value part) { return with_member(kAnthropicTurn, "usage", in_object(std::move(part))); }, "/usage",
       "/usage/raw"},
      {"openai", "generate",
       [](Value part) { return with_member(kOpenaiResponse, "usage", in_object(std::move(part))); }, "/usage",
       "/usage/raw"},
  };
  const Value deep_input = nested_value(kDeep, Value("x"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + std::string(c.method));
    const kit::ProviderIntegration& provider = builtin_provider(c.provider);
    const Value deep = c.answer(nested_value(kDeep, Value("x")));
    const Value shallow = c.answer(nested_value(2, Value("x")));

    auto row = provider.map_answer(c.method, 200, deep);
    ASSERT_TRUE(row) << describe(row.error());
    const Value* kept = platform::json::resolve_pointer(*row, c.kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, *platform::json::resolve_pointer(deep, c.held));
    auto with_input = provider.map_answer_with_input(c.method, 200, deep, deep_input);
    ASSERT_TRUE(with_input) << describe(with_input.error());
    EXPECT_EQ(*with_input, *row);

    EXPECT_EQ(verdicts(provider, c.method, deep), verdicts(provider, c.method, shallow));
    // Answers that are nothing but depth.
    const std::pair<Value, Value> depths[] = {{nested_value(kDeep, Value("x")), nested_value(2, Value("x"))},
                                              {nested_object(kDeep), nested_object(3)}};
    for (const auto& [whole, small] : depths) {
      EXPECT_EQ(outcome(provider.map_answer(c.method, 200, whole)), outcome(provider.map_answer(c.method, 200, small)));
      EXPECT_EQ(verdicts(provider, c.method, whole), verdicts(provider, c.method, small));
    }
  }
}

// The AI answers read their output schema from the call input at the answer, and
// a schema that deep is refused there as too large.
TEST(DeepValues, AnAiAnswerRefusesADeepSchemaOfItsInput) {
  for (std::string_view provider : {"anthropic", "openai"}) {
    SCOPED_TRACE(provider);
    const Value input = with_member(R"({"input":"Which industry?","model":"m"})", "schema", nested_object(kDeep));
    const Value answer = parse(provider == "anthropic" ? kAnthropicTurn : kOpenaiResponse);
    auto mapped = builtin_provider(provider).map_answer_with_input("extract", 200, answer, input);
    ASSERT_FALSE(mapped);
    EXPECT_NE(describe(mapped.error()).find("8 KiB"), std::string::npos) << describe(mapped.error());
  }
}

}  // namespace
}  // namespace korvela::connectors

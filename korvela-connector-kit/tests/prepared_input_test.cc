// Call inputs prepared with a connection's instance URL or from a stored
// credential, and connection texts read into records: an instance-URL fixture
// provider with fake connection hooks, and a plain one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "korvela-connector-kit/src/integration/credentials.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "korvela-connector-kit/tests/error_texts.h"
#include "korvela-connector-kit/tests/instance_fixture.h"
#include "korvela-connector-kit/tests/test_provider.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using platform::secret::SecretString;
using testing::kInstanceFixture;
using testing::TestProvider;

// Takes any input: "list" has no required input.
constexpr std::string_view kPlainFixture = R"({
  "format": 2, "provider": "fixture", "version": 1, "tier": "community",
  "base_url": "https://api.example.com", "auth": {"header": {"name": "X-Key", "prefix": ""}},
  "resend": "until_received", "name": "Fixture", "category": "enrichment", "logo": "fixture.svg",
  "methods": [
    {"id": "list", "label": "List", "description": "Everything.", "kind": "provider_action",
     "verb": "GET", "path": "/all",
     "inputs": [{"key": "q", "type": "string", "description": "Query"}],
     "fields": [{"input": "q", "in": "query", "kind": "text"}]},
    {"id": "find", "label": "Find", "description": "One.", "kind": "provider_action",
     "verb": "GET", "path": "/find",
     "inputs": [{"key": "email", "type": "email", "description": "Email", "required": true}],
     "fields": [{"input": "email", "in": "query", "kind": "text"}]}
  ]
})";

Value json(std::string_view text) {
  auto parsed = platform::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(*parsed) : Value();
}

std::string written(const Value& value) { return platform::json::write_compact(value); }

// The instance URL check of the fixture, as an instance-URL provider's hook does
// it: a blank or missing member, or a URL it cannot use, is refused.
struct Hooks {
  int instance_url_calls = 0;

  ProviderHooks make() {
    ProviderHooks hooks;
    hooks.instance_url = [this](const Value& input) -> HookOutcome<std::string> {
      ++instance_url_calls;
      const Value* url = input.get("instance_url");
      if (url == nullptr || !url->is_string() || platform::text::is_blank(*url->if_string())) {
        return IntegrationError::bad_value("instance_url");
      }
      auto normalized = normalize_instance_url(platform::text::trim_white_space(*url->if_string()));
      if (!normalized) return IntegrationError::bad_value("fixture instance url");
      return std::move(*normalized);
    };
    return hooks;
  }
};

TEST(InputWithConnection, PutsTheInstanceUrlIntoACopyAndChecksTheCall) {
  Hooks hooks;
  TestProvider provider(kInstanceFixture, hooks.make());
  struct Case {
    std::string_view input;
    std::optional<std::string_view> url;
    std::optional<std::string_view> prepared;  // none: `error`
    IntegrationError error = IntegrationError::bad_value("");
  };
  const Case cases[] = {
      {R"({"id":"7"})", "https://b.example.com", R"({"id":"7","instance_url":"https://b.example.com"})"},
      {R"({"instance_url":"old","id":"7"})", "https://b.example.com",
       R"({"instance_url":"https://b.example.com","id":"7"})"},
      // The caller's text is kept, not the hook's normal form.
      {R"({"id":"7"})", " https://B.example.com/x ", R"({"id":"7","instance_url":" https://B.example.com/x "})"},
      {R"([1])", std::nullopt, std::nullopt, IntegrationError::bad_value("instance url")},
      {R"({"id":"7"})", std::nullopt, std::nullopt, IntegrationError::bad_value("instance url")},
      {R"([1])", "https://b.example.com", std::nullopt, IntegrationError::bad_value("provider input")},
      {R"("text")", "https://b.example.com", std::nullopt, IntegrationError::bad_value("provider input")},
      // Inserted unchanged, then refused by the call check.
      {R"({"id":"7"})", "   ", std::nullopt, IntegrationError::bad_value("instance_url")},
      {R"({"id":"7"})", "http://b.example.com", std::nullopt, IntegrationError::bad_value("fixture instance url")},
      {R"({"instance_url":"https://b.example.com"})", "https://b.example.com", std::nullopt,
       IntegrationError::bad_value("id")},
      {R"({"id":"7"})", "", std::nullopt, IntegrationError::bad_value("instance_url")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + std::string(c.url.value_or("(none)")));
    const Value input = json(c.input);
    auto prepared = provider->input_with_connection("lead", input, c.url);
    if (c.prepared) {
      ASSERT_TRUE(prepared.ok());
      EXPECT_EQ(written(*prepared), *c.prepared);
    } else {
      ASSERT_FALSE(prepared.ok());
      EXPECT_EQ(prepared.error(), c.error);
    }
    EXPECT_EQ(written(input), c.input);  // the caller's input is left as it was
  }
  EXPECT_EQ(provider->input_with_connection("nope", json(R"({})"), "https://b.example.com").error(),
            IntegrationError::bad_value("integration method"));
}

TEST(InputWithConnection, CopiesWhatAPlainProviderAccepts) {
  TestProvider provider(kPlainFixture);
  for (std::string_view text : {R"({"q":"x","z":[1,{"a":null}]})", R"([1,"two"])", R"("text")", "null", "1.50"}) {
    SCOPED_TRACE(text);
    for (std::optional<std::string_view> url : {std::optional<std::string_view>(), std::optional<std::string_view>("https://b.example.com")}) {
      auto prepared = provider->input_with_connection("list", json(text), url);
      ASSERT_TRUE(prepared.ok());
      EXPECT_EQ(*prepared, json(text));
      EXPECT_EQ(written(*prepared), written(json(text)));
    }
  }
  EXPECT_EQ(provider->input_with_connection("find", json(R"({})"), "https://b.example.com").error(),
            IntegrationError::bad_value("email"));

  TestProvider absent(std::nullopt);
  EXPECT_EQ(absent->input_with_connection("list", json("{}"), std::nullopt).error(),
            IntegrationError::bad_value("integration declaration"));
}

TEST(InputWithCredential, HandsBackTheTokenTheHookReads) {
  Hooks hooks;
  ProviderHooks with_token = hooks.make();
  std::string seen;
  with_token.read_api_token = [&](std::string_view credential) -> HookOutcome<InstanceCredential> {
    seen = credential;
    if (credential == "bad") return IntegrationError::bad_value("fixture credential");
    if (credential == "decline") return kNotHandled;
    return InstanceCredential{std::string(credential == "plain url" ? "http://b.example.com" : " https://b.example.com "),
                              SecretString("tok")};
  };
  TestProvider provider(kInstanceFixture, with_token);

  auto prepared = provider->input_with_credential("lead", json(R"({"id":"7"})"), "stored");
  ASSERT_TRUE(prepared.ok());
  EXPECT_EQ(seen, "stored");
  EXPECT_EQ(written(prepared->input), R"({"id":"7","instance_url":" https://b.example.com "})");
  ASSERT_TRUE(prepared->secret.has_value());
  EXPECT_EQ(prepared->secret->view(), "tok");

  // The hook's error comes back before any check; a declining hook leaves an
  // instance-URL provider without a credential reader.
  const int calls = hooks.instance_url_calls;
  EXPECT_EQ(provider->input_with_credential("lead", json(R"({"id":"7"})"), "bad").error(),
            IntegrationError::bad_value("fixture credential"));
  EXPECT_EQ(hooks.instance_url_calls, calls);
  EXPECT_EQ(provider->input_with_credential("lead", json(R"({"id":"7"})"), "decline").error(),
            IntegrationError::bad_value("connection"));
  EXPECT_EQ(provider->input_with_credential("lead", json(R"({"id":"7"})"), "plain url").error(),
            IntegrationError::bad_value("fixture instance url"));
  EXPECT_EQ(provider->input_with_credential("lead", json(R"({})"), "stored").error(),
            IntegrationError::bad_value("id"));

  TestProvider without_hook(kInstanceFixture, hooks.make());
  EXPECT_EQ(without_hook->input_with_credential("lead", json(R"({"id":"7"})"), "stored").error(),
            IntegrationError::bad_value("connection"));
}

TEST(InputWithCredential, CopiesForAPlainProviderWithoutReadingTheCredential) {
  TestProvider provider(kPlainFixture);
  for (std::string_view credential : {"", "anything", "\xff\t"}) {
    auto prepared = provider->input_with_credential("list", json(R"([1,{"q":2}])"), credential);
    ASSERT_TRUE(prepared.ok());
    EXPECT_EQ(written(prepared->input), R"([1,{"q":2}])");
    EXPECT_FALSE(prepared->secret.has_value());
  }
  EXPECT_EQ(provider->input_with_credential("find", json("{}"), "").error(), IntegrationError::bad_value("email"));
  TestProvider absent(std::nullopt);
  EXPECT_EQ(absent->input_with_credential("list", json("{}"), "").error(),
            IntegrationError::bad_value("integration declaration"));
}

TEST(ReadConnection, IsTheConnectionHooksAlone) {
  ProviderHooks hooks;
  hooks.read_connection = [](std::string_view text) -> HookOutcome<SecretString> {
    if (text == "decline") return kNotHandled;
    if (text == "bad") return IntegrationError::bad_value("fixture connection");
    return SecretString(R"({"v":2})");
  };
  TestProvider provider(kInstanceFixture, hooks);
  EXPECT_EQ(provider->read_connection("good")->view(), R"({"v":2})");
  EXPECT_EQ(provider->read_connection("bad").error(), IntegrationError::bad_value("fixture connection"));
  EXPECT_EQ(provider->read_connection("decline").error(), IntegrationError::bad_value("provider takes no connection"));
  TestProvider absent(std::nullopt);
  EXPECT_EQ(absent->read_connection("x").error(), IntegrationError::bad_value("provider takes no connection"));

  // Without the connectors' hooks no built-in provider reads a connection, whatever
  // the text.
  constexpr std::string_view record =
      R"({"v":2,"provider":"emailbison","fields":{"api_token":"t","instance_url":"https://b.example.com"}})";
  for (const ProviderRegistration& entry : build_provider_registry(std::nullopt).entries) {
    SCOPED_TRACE(entry.id);
    EXPECT_EQ(entry.provider->read_connection(record).error(),
              IntegrationError::bad_value("provider takes no connection"));
  }
}

TEST(PreparedInput, NoErrorHoldsTheCredential) {
  constexpr std::string_view kMarker = "MARKER-77aa";
  Hooks hooks;
  ProviderHooks with_token = hooks.make();
  with_token.read_api_token = [&](std::string_view) -> HookOutcome<InstanceCredential> {
    return InstanceCredential{"https://b.example.com", SecretString(kMarker)};
  };
  TestProvider provider(kInstanceFixture, with_token);
  TestProvider plain(kPlainFixture);
  const std::string credential = std::string(kMarker) + "\t";
  auto failed = [&](const auto& result) {
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(testing::error_mentions(result.error(), kMarker));
  };
  failed(provider->input_with_credential("lead", json("{}"), credential));
  failed(provider->input_with_credential("lead", json("[]"), credential));
  failed(plain->input_with_credential("find", json("{}"), credential));
  failed(provider->read_connection(credential));
}

}  // namespace
}  // namespace korvela::kit

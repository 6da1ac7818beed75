// test_connection: the declared test request, authenticated, sent once through
// the caller's transport and judged by its status; adyntel's test, the providers
// that declare none, and fixtures for the rest.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "korvela-connector-kit/src/integration/http_transport.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "korvela-connector-kit/tests/error_texts.h"
#include "korvela-connector-kit/tests/fake_transport.h"
#include "korvela-connector-kit/tests/test_provider.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using testing::FakeTransport;
using testing::TestProvider;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The test request carries only the two members of fields; v and provider identify the record.
// Other tests add a newline to this text or cut it after 20 characters, so editing it changes what
// they check.
constexpr std::string_view kAdyntelRecord = R"({"v":2,"provider":"adyntel","fields":{"api_key":"K","email":"E"}})";

// Callers dereference the result at once, so the id has to be registered: for an unknown one the
// failure is recorded first and null comes back.
std::shared_ptr<const ProviderIntegration> provider_of(const ProviderRegistry& registry, std::string_view id) {
  for (const ProviderRegistration& entry : registry.entries) {
    if (entry.id == id) return entry.provider;
  }
  ADD_FAILURE() << "no provider " << id;
  return nullptr;
}

Pairs headers_of(const ProviderRequest& request) {
  Pairs pairs;
  for (const ProviderHeader& h : request.headers) pairs.emplace_back(h.name.view(), h.value.view());
  return pairs;
}

TEST(TestConnection, SendsAdyntelsDeclaredTestOnceWithTheRecordInTheBody) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  FakeTransport transport;
  ASSERT_TRUE(provider_of(registry, "adyntel")->test_connection(kAdyntelRecord, transport).ok());
  ASSERT_EQ(transport.sent.size(), 1u);
  const ProviderRequest& sent = transport.sent[0];
  EXPECT_EQ(sent.verb, model::Verb::post);
  EXPECT_EQ(sent.url.view(), "https://api.adyntel.com/credits_check");
  EXPECT_EQ(headers_of(sent), (Pairs{{"Content-Type", "application/json"}}));
  ASSERT_TRUE(sent.body.has_value());
  // Comparing compact text also fixes the member order, api_key before email, and shows that v and
  // provider stay out of the body.
  EXPECT_EQ(platform::json::write_compact(*sent.body), R"({"api_key":"K","email":"E"})");
  EXPECT_EQ(sent.timeout_ms, std::optional<std::uint64_t>(90000));
}

TEST(TestConnection, PassesOnlyOnAStatusFrom200To299) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  const auto adyntel = provider_of(registry, "adyntel");
  struct Case {
    std::uint16_t status;
    std::string_view body;
    bool passes;
  };
  // 199 and 300 sit just outside the passing range, 200 and 299 just inside. The bodies null, 7
  // and [] pass and a 401 with ok set to true fails, so the content of the answer has no say.
  const Case cases[] = {
      {199, "{}", false}, {200, "{}", true},     {299, "{}", true},      {300, "{}", false}, {404, "{}", false},
      {500, "{}", false}, {0, "{}", false},      {200, "null", true},    {204, "7", true},   {200, "[]", true},
      {401, R"({"ok":true})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // A new transport for each case keeps the count of sent requests at one per call. The parse
    // result is dereferenced unchecked, so every body in the table must be valid JSON.
    FakeTransport transport(c.status, *platform::json::parse(c.body));
    auto tested = adyntel->test_connection(kAdyntelRecord, transport);
    EXPECT_EQ(transport.sent.size(), 1u);
    if (c.passes) {
      EXPECT_TRUE(tested.ok());
    } else {
      ASSERT_FALSE(tested.ok());
      EXPECT_EQ(tested.error(), IntegrationError::bad_value("connection test"));
    }
  }
}

TEST(TestConnection, PassesOnTheTransportsErrorUnchanged) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  const IntegrationError errors[] = {
      IntegrationError(IntegrationError::TimedOut{}),
      IntegrationError(IntegrationError::Message{"connection reset"}),
      IntegrationError::bad_value("connection test"),
  };
  for (const IntegrationError& error : errors) {
    FakeTransport transport(error);
    auto tested = provider_of(registry, "adyntel")->test_connection(kAdyntelRecord, transport);
    ASSERT_FALSE(tested.ok());
    EXPECT_EQ(tested.error(), error);
    // One send even after a timeout: the test is not retried.
    EXPECT_EQ(transport.sent.size(), 1u);
  }
}

TEST(TestConnection, RefusesACredentialBeforeSendingAnything) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  const auto adyntel = provider_of(registry, "adyntel");
  struct Case {
    std::string credential;
    IntegrationError error;
  };
  // Two stages show in the errors. Blank text, 4097 bytes and a trailing newline fail the check of
  // the credential text itself; a record of another provider, one without email and text that is
  // no record pass that check and fail when the authentication is built from them.
  const Case cases[] = {
      {"   ", IntegrationError::missing_value("provider credential")},
      {std::string(4097, 'x'), IntegrationError::bad_value("provider credential")},
      {std::string(kAdyntelRecord) + "\n", IntegrationError::bad_value("provider credential")},
      {R"({"v":2,"provider":"emailbison","fields":{"api_token":"t","instance_url":"https://b.example.com"}})",
       IntegrationError::bad_value("provider authentication")},
      {R"({"v":2,"provider":"adyntel","fields":{"api_key":"K"}})", IntegrationError::bad_value("provider authentication")},
      {"not a record", IntegrationError::bad_value("provider authentication")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.credential.substr(0, 60));
    FakeTransport transport;
    auto tested = adyntel->test_connection(c.credential, transport);
    ASSERT_FALSE(tested.ok());
    EXPECT_EQ(tested.error(), c.error);
    EXPECT_TRUE(transport.sent.empty());
  }
}

TEST(TestConnection, EveryOtherProviderTakesNoConnection) {
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  for (const ProviderRegistration& entry : registry.entries) {
    if (entry.id == "adyntel") continue;
    SCOPED_TRACE(entry.id);
    // Blank credentials get the same error as tok here, while adyntel reports a blank one as
    // missing. So whether the provider has a connection test is settled before the credential is
    // looked at.
    for (std::string_view credential : {"", "   ", "tok"}) {
      FakeTransport transport;
      auto tested = entry.provider->test_connection(credential, transport);
      ASSERT_FALSE(tested.ok());
      EXPECT_EQ(tested.error(), IntegrationError::bad_value("provider takes no connection"));
      EXPECT_TRUE(transport.sent.empty());
    }
  }
}

TEST(TestConnection, StartsTheUrlFromTheOverrideWithoutItsTrailingSlashes) {
  // All trailing slashes go before /credits_check is appended, while a path such as /base stays.
  // The override /// leaves nothing, and the URL is then just /credits_check: the declared host
  // does not step in.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"http://127.0.0.1:9///", "http://127.0.0.1:9/credits_check"},
      {"https://mock.example.com/base/", "https://mock.example.com/base/credits_check"},
      {"", "/credits_check"},
      {"///", "/credits_check"},
  };
  for (const auto& [base, url] : cases) {
    SCOPED_TRACE(base);
    // The base URL is given when the registry is built, so each case needs a registry of its own.
    const ProviderRegistry registry = build_provider_registry(base);
    FakeTransport transport;
    ASSERT_TRUE(provider_of(registry, "adyntel")->test_connection(kAdyntelRecord, transport).ok());
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].url.view(), url);
  }
}

// A provider with declared headers and a header authentication; the catalog gives
// a test only to a fields connection, so get_test_fixture adds a GET test to the
// records.
constexpr std::string_view kHeaderFixture = R"({
  "format": 2, "provider": "fixture", "version": 1, "tier": "community",
  "base_url": "https://api.example.com", "auth": {"header": {"name": "Authorization", "prefix": "Bearer "}},
  "headers": {"X-Client": "fixture"},
  "resend": "until_received", "name": "Fixture", "category": "enrichment", "logo": "fixture.svg",
  "methods": [
    {"id": "list", "label": "List", "description": "Everything.", "kind": "provider_action",
     "verb": "GET", "path": "/all", "inputs": []}
  ]
})";

// Each call reads the fixture anew, so a test may edit the declaration it gets without touching
// another test's. The path me has no leading slash, which shows in the URL built from it.
catalog::ConnectorDeclaration get_test_fixture() {
  catalog::ConnectorDeclaration declaration = testing::read_fixture(kHeaderFixture);
  declaration.test = catalog::ConnectionTest{model::Verb::get, "me"};
  return declaration;
}

TEST(TestConnection, BuildsAGetTestWithoutBodyAfterTheDeclaredHeaders) {
  TestProvider provider(get_test_fixture());
  FakeTransport transport;
  ASSERT_TRUE(provider->test_connection(" tok ", transport).ok());
  ASSERT_EQ(transport.sent.size(), 1u);
  const ProviderRequest& sent = transport.sent[0];
  EXPECT_EQ(sent.verb, model::Verb::get);
  // The path is appended as written, with no "/" put in between.
  EXPECT_EQ(sent.url.view(), "https://api.example.comme");
  // The credential goes in untrimmed: the prefix ends in a space and the text begins with one,
  // hence the two spaces after Bearer. Declared headers come first, the authentication header
  // last.
  EXPECT_EQ(headers_of(sent), (Pairs{{"X-Client", "fixture"}, {"Authorization", "Bearer  tok "}}));
  EXPECT_FALSE(sent.body.has_value());
  EXPECT_FALSE(sent.timeout_ms.has_value());

  // A body placement has no body to go into under GET.
  catalog::ConnectorDeclaration edited = get_test_fixture();
  // The connection test takes its authentication from the catalog method, so the edit is made
  // there. The record below holds a value for k, which leaves the placement as the reason for the
  // refusal.
  edited.catalog.methods.front().auth.form =
      catalog::ProviderAuth::Fields{"fixture", {{catalog::AuthPlacement::Kind::body, "k", "k", ""}}};
  TestProvider placed(std::move(edited));
  FakeTransport unused;
  EXPECT_EQ(placed->test_connection(R"({"v":2,"provider":"fixture","fields":{"k":"v"}})", unused).error(),
            IntegrationError::bad_value("provider authentication"));
  EXPECT_TRUE(unused.sent.empty());
}

TEST(TestConnection, NeedsADeclarationACatalogMethodAndATest) {
  FakeTransport transport;
  TestProvider absent(std::nullopt);
  EXPECT_EQ(absent->test_connection("tok", transport).error(), IntegrationError::bad_value("integration declaration"));
  // Built from the fixture text directly, which carries no test, whereas the next declaration has
  // a test but no method to take the authentication from. Both end in the same error.
  TestProvider no_test(kHeaderFixture);
  EXPECT_EQ(no_test->test_connection("tok", transport).error(),
            IntegrationError::bad_value("provider takes no connection"));
  catalog::ConnectorDeclaration without_methods = get_test_fixture();
  without_methods.catalog.methods.clear();
  TestProvider no_methods(std::move(without_methods));
  EXPECT_EQ(no_methods->test_connection("tok", transport).error(),
            IntegrationError::bad_value("provider takes no connection"));
  EXPECT_TRUE(transport.sent.empty());
}

TEST(TestConnection, TheConnectionHookDecidesWhenItAnswers) {
  int calls = 0;
  ProviderHooks hooks;
  // The hook has three outcomes: kNotHandled hands the call back to the generic test, an error is
  // returned as it is, and Done passes the connection. The result of its own send is dropped, so
  // the status of that answer plays no part.
  hooks.connection_test = [&](std::string_view credential, HttpTransport& transport) -> HookOutcome<platform::Done> {
    ++calls;
    if (credential == "decline") return kNotHandled;
    if (credential == "bad") return IntegrationError::bad_value("fixture connection test");
    ProviderRequest probe;
    probe.url = platform::secret::SecretString("https://probe.example.com");
    (void)transport.send(probe);
    return platform::Done{};
  };
  TestProvider provider(get_test_fixture(), hooks);
  FakeTransport transport(500);
  // Blank text passes here, though the generic test would refuse it, because the hook runs before
  // the credential check. The transport's 500 does not matter either.
  EXPECT_TRUE(provider->test_connection("   ", transport).ok());
  EXPECT_EQ(provider->test_connection("bad", transport).error(), IntegrationError::bad_value("fixture connection test"));
  // Only the first call has sent a request: bad returns before the probe is built.
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].url.view(), "https://probe.example.com");
  // Declining leaves the generic test, which the transport's 500 fails.
  EXPECT_EQ(provider->test_connection("decline", transport).error(), IntegrationError::bad_value("connection test"));
  EXPECT_EQ(calls, 3);
}

TEST(TestConnection, NoErrorHoldsTheCredential) {
  constexpr std::string_view kMarker = "MARKER-9e41";
  const ProviderRegistry registry = build_provider_registry(std::nullopt);
  const auto adyntel = provider_of(registry, "adyntel");
  const std::string marked(kMarker);
  // The marker sits in turn before a control character, in the api_key value, in the provider id
  // and behind a record cut off after 20 characters, so refusals from both the text check and the
  // reading of the record are covered.
  const std::string credentials[] = {
      marked + "\t",
      R"({"v":2,"provider":"adyntel","fields":{"api_key":")" + marked + R"(","email":""}})",
      R"({"v":2,"provider":")" + marked + R"(","fields":{}})",
      std::string(kAdyntelRecord).substr(0, 20) + marked,
  };
  for (const std::string& credential : credentials) {
    FakeTransport transport;
    auto tested = adyntel->test_connection(credential, transport);
    ASSERT_FALSE(tested.ok());
    EXPECT_FALSE(testing::error_mentions(tested.error(), kMarker));
  }
  // The record used here is complete, so the marker is really sent and the refusal comes from the
  // 401, after the request was built.
  FakeTransport refusing(401);
  auto tested = adyntel->test_connection(
      R"({"v":2,"provider":"adyntel","fields":{"api_key":")" + marked + R"(","email":"E"}})", refusing);
  ASSERT_FALSE(tested.ok());
  EXPECT_FALSE(testing::error_mentions(tested.error(), kMarker));
}

}  // namespace
}  // namespace korvela::kit

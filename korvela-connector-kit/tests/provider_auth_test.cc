// Provider authentication: each variant of ProviderAuth and each helper, called
// directly on small requests.
#include "korvela-connector-kit/src/integration/auth/provider_auth.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvela-connector-kit/tests/error_texts.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::kit::auth {
namespace {

using catalog::AuthPlacement;
using catalog::IntegrationError;
using catalog::ProviderAuth;
using platform::secret::SecretString;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Kind = AuthPlacement::Kind;

const IntegrationError kRefused = IntegrationError::bad_value("provider authentication");

ProviderRequest request_of(std::string_view url, const Pairs& headers = {},
                           std::optional<std::string_view> body = std::nullopt) {
  ProviderRequest request;
  request.url = SecretString(url);
  for (const auto& [name, value] : headers) request.headers.push_back({SecretString(name), SecretString(value)});
  if (body) request.body = *platform::json::parse(*body);
  request.verb = body ? model::Verb::post : model::Verb::get;
  return request;
}

Pairs headers_of(const ProviderRequest& request) {
  Pairs pairs;
  for (const ProviderHeader& h : request.headers) pairs.emplace_back(h.name.view(), h.value.view());
  return pairs;
}

std::string body_of(const ProviderRequest& request) {
  return request.body ? platform::json::write_compact(*request.body) : "(none)";
}

// What a request looks like after a call: its URL, headers and body.
struct Shape {
  std::string url;
  Pairs headers;
  std::string body = "(none)";
  friend bool operator==(const Shape&, const Shape&) = default;
};
Shape shape_of(const ProviderRequest& request) {
  return {std::string(request.url.view()), headers_of(request), body_of(request)};
}
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.url << " " << ::testing::PrintToString(s.headers) << " " << s.body;
}

ProviderAuth fields(std::vector<AuthPlacement> placements) {
  return ProviderAuth{ProviderAuth::Fields{"fixture", std::move(placements)}};
}

TEST(ProviderAuth, ChecksThePresentHeadersBeforeAnyVariantAddsOne) {
  const ProviderAuth variants[] = {
      ProviderAuth{ProviderAuth::Header{"X-Key", ""}},
      ProviderAuth{ProviderAuth::Query{"key"}},
      ProviderAuth{ProviderAuth::Basic{"fixed", true}},
      ProviderAuth{ProviderAuth::CustomHeaders{}},
      ProviderAuth{ProviderAuth::Refused{}},
      fields({{Kind::header, "a", "X-A", ""}}),
  };
  const Pairs faulty[] = {
      {{"X-Same", "1"}, {"x-same", "2"}},
      {{"X-Empty", ""}},
      {{"X Space", "1"}},
      {{"X-Control", "a\x01"}},
      {{"X-Control", "a\xc2\x85"}},
  };
  for (const Pairs& headers : faulty) {
    for (const ProviderAuth& auth : variants) {
      SCOPED_TRACE(::testing::PrintToString(headers) + " variant " + std::to_string(auth.form.index()));
      ProviderRequest request = request_of("https://api.example.com/x", headers);
      auto added = apply_provider_auth(request, auth, R"({"v":2,"provider":"fixture","fields":{"a":"k"}})");
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), kRefused);
      EXPECT_EQ(shape_of(request), (Shape{"https://api.example.com/x", headers}));
    }
  }
}

TEST(ProviderAuth, PutsTheCredentialInAHeaderAfterThePrefix) {
  struct Case {
    ProviderAuth::Header auth;
    std::string credential;
    Pairs present;
    std::optional<Pairs> headers;  // none: refused
  };
  const Case cases[] = {
      {{"X-Key", ""}, "tok", {}, Pairs{{"X-Key", "tok"}}},
      {{"Authorization", "Bearer "}, "tok", {{"Accept", "*/*"}}, Pairs{{"Accept", "*/*"}, {"Authorization", "Bearer tok"}}},
      {{"Authorization", "Bearer "}, "tok", {{"authorization", "x"}}, std::nullopt},
      {{"X-Key", ""}, "", {}, std::nullopt},
      {{"X-Key", "Key "}, "", {}, Pairs{{"X-Key", "Key "}}},
      {{"X-Key", ""}, "to\nk", {}, std::nullopt},
      {{"X Key", ""}, "tok", {}, std::nullopt},
      {{"", ""}, "tok", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth.name + "|" + c.credential);
    ProviderRequest request = request_of("https://api.example.com", c.present);
    auto added = apply_provider_auth(request, ProviderAuth{c.auth}, c.credential);
    if (c.headers) {
      ASSERT_TRUE(added.ok());
      EXPECT_EQ(headers_of(request), *c.headers);
    } else {
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), kRefused);
      EXPECT_EQ(headers_of(request), c.present);
    }
  }
}

TEST(ProviderAuth, AppendsAnEncodedQueryParameter) {
  struct Case {
    std::string url;
    std::string name;
    std::string value;
    std::optional<std::string> result;  // none: refused, the URL unchanged
  };
  const Case cases[] = {
      {"https://a.example.com/x", "api", "a b&c=d", "https://a.example.com/x?api=a%20b%26c%3Dd"},
      {"https://a.example.com/x?q=1", "api", "k", "https://a.example.com/x?q=1&api=k"},
      {"https://a.example.com/x?", "api", "k", "https://a.example.com/x?&api=k"},
      {"https://a.example.com/x?API=1", "api", "k", "https://a.example.com/x?API=1&api=k"},
      {"https://a.example.com/x?apikey=1&b", "api", "k", "https://a.example.com/x?apikey=1&b&api=k"},
      {"https://a.example.com/x", "a-b.c_d~9", "\xc3\xbc/~", "https://a.example.com/x?a-b.c_d~9=%C3%BC%2F~"},
      {"https://a.example.com/x?api=1", "api", "k", std::nullopt},
      {"https://a.example.com/x?q=1&api", "api", "k", std::nullopt},
      {"https://a.example.com/x?q=1&api=", "api", "k", std::nullopt},
      {"https://a.example.com/x#top", "api", "k", std::nullopt},
      {"https://a.example.com/x\t", "api", "k", std::nullopt},
      {"https://a.example.com/x", "", "k", std::nullopt},
      {"https://a.example.com/x", "a b", "k", std::nullopt},
      {"https://a.example.com/x", "a=b", "k", std::nullopt},
      {"https://a.example.com/x", "api", "", std::nullopt},
      {"https://a.example.com/x", "api", "k\x7f", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " " + c.name + "=" + c.value);
    ProviderRequest request = request_of(c.url);
    auto added = apply_provider_auth(request, ProviderAuth{ProviderAuth::Query{c.name}}, c.value);
    if (c.result) {
      ASSERT_TRUE(added.ok());
      EXPECT_EQ(request.url.view(), *c.result);
    } else {
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), kRefused);
      EXPECT_EQ(request.url.view(), c.url);
    }
  }
}

TEST(ProviderAuth, AddsBasicAuthorisation) {
  struct Case {
    std::string user;
    std::string password;
    std::optional<std::string> header;  // none: refused
  };
  const Case cases[] = {
      {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {"user", "", "Basic dXNlcjo="},
      {"user", "pa:ss", "Basic dXNlcjpwYTpzcw=="},
      {"", "password", std::nullopt},
      {"us:er", "password", std::nullopt},
      {"user\t", "password", std::nullopt},
      {"user", "pass\xc2\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + ":" + c.password);
    ProviderRequest request = request_of("https://a.example.com");
    auto added = add_basic_auth(request, c.user, c.password);
    if (c.header) {
      ASSERT_TRUE(added.ok());
      EXPECT_EQ(headers_of(request), (Pairs{{"Authorization", *c.header}}));
    } else {
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), kRefused);
      EXPECT_TRUE(request.headers.empty());
    }
  }
  // The variant takes the credential as the password or as the user name.
  ProviderRequest as_password = request_of("https://a.example.com");
  ASSERT_TRUE(apply_provider_auth(as_password, ProviderAuth{ProviderAuth::Basic{"Aladdin", true}}, "open sesame").ok());
  EXPECT_EQ(headers_of(as_password), (Pairs{{"Authorization", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}}));
  ProviderRequest as_user = request_of("https://a.example.com");
  ASSERT_TRUE(apply_provider_auth(as_user, ProviderAuth{ProviderAuth::Basic{"", false}}, "user").ok());
  EXPECT_EQ(headers_of(as_user), (Pairs{{"Authorization", "Basic dXNlcjo="}}));
  ProviderRequest present = request_of("https://a.example.com", {{"AUTHORIZATION", "x"}});
  EXPECT_EQ(add_basic_auth(present, "user", "p").error(), kRefused);
}

TEST(ProviderAuth, AddsCustomHeadersInOrderOrFailsAsTheyRead) {
  struct Case {
    std::string credential;
    Pairs present;
    std::optional<Pairs> headers;  // none: `error`, with the headers added before it
    IntegrationError error = kRefused;
    Pairs left = {};
  };
  const IntegrationError credential = IntegrationError::bad_value("provider credential");
  const IntegrationError header = IntegrationError::bad_value("custom http auth header");
  const Case cases[] = {
      {"  ", {}, Pairs{}},
      {R"({"X-B":"2","X-A":"1"})", {{"Accept", "*/*"}}, Pairs{{"Accept", "*/*"}, {"X-B", "2"}, {"X-A", "1"}}},
      {R"({"X-B":"2","X-A":"1"})", {{"x-a", "0"}}, std::nullopt, kRefused, {{"x-a", "0"}, {"X-B", "2"}}},
      {R"({"X-A":""})", {}, std::nullopt, kRefused},
      {R"(["X-A"])", {}, std::nullopt, credential},
      {R"({"A":1})", {}, std::nullopt, credential},
      {R"({"Host":"x"})", {}, std::nullopt, header},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.credential);
    ProviderRequest request = request_of("https://a.example.com", c.present);
    auto added = apply_provider_auth(request, ProviderAuth{ProviderAuth::CustomHeaders{}}, c.credential);
    if (c.headers) {
      ASSERT_TRUE(added.ok());
      EXPECT_EQ(headers_of(request), *c.headers);
    } else {
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), c.error);
      EXPECT_EQ(headers_of(request), c.left.empty() ? c.present : c.left);
    }
  }
  ProviderRequest request = request_of("https://a.example.com");
  EXPECT_EQ(apply_provider_auth(request, ProviderAuth{ProviderAuth::Refused{}}, "tok").error(), kRefused);
}

TEST(ProviderAuth, PlacesTheValuesOfAStoredConnection) {
  const std::string record =
      R"({"v":2,"provider":"fixture","fields":{"key":"K","email":"E","blank":" ","empty":"","ctl":"a\u0001",)"
      R"("slash":"a/b","dot":".","dots":"..","user":"Aladdin","pass":"open sesame"}})";
  const std::string url = "https://a.example.com/v1/{account}/x/{account}?q={account}";
  struct Case {
    std::string_view what;
    std::vector<AuthPlacement> placements;
    std::optional<std::string_view> body;
    std::optional<Shape> shape;  // none: refused, `left` as it stands then
    Shape left = {};
  };
  const Case cases[] = {
      {"body members at the end", {{Kind::body, "key", "api_key", ""}, {Kind::body, "email", "email", ""}},
       R"({"n":1})", Shape{url, {}, R"({"n":1,"api_key":"K","email":"E"})"}},
      {"a value of white space is usable", {{Kind::body, "blank", "b", ""}}, "{}", Shape{url, {}, R"({"b":" "})"}},
      {"no body", {{Kind::body, "key", "api_key", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"a body that is no object", {{Kind::body, "key", "api_key", ""}}, "[]", std::nullopt, Shape{url, {}, "[]"}},
      {"a member already there", {{Kind::body, "key", "n", ""}}, R"({"n":1})", std::nullopt,
       Shape{url, {}, R"({"n":1})"}},
      {"the first placement stays after a failure",
       {{Kind::body, "key", "api_key", ""}, {Kind::body, "missing", "m", ""}}, "{}", std::nullopt,
       Shape{url, {}, R"({"api_key":"K"})"}},
      {"an empty value", {{Kind::header, "empty", "X-A", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"a control character", {{Kind::query, "ctl", "a", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"header and query",
       {{Kind::header, "key", "Authorization", "Token "}, {Kind::query, "email", "mail", ""}},
       std::nullopt,
       Shape{url + "&mail=E", {{"Authorization", "Token K"}}}},
      {"path before the query only", {{Kind::path, "slash", "account", ""}}, std::nullopt,
       Shape{"https://a.example.com/v1/a%2Fb/x/a%2Fb?q={account}", {}}},
      {"path value .", {{Kind::path, "dot", "account", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"path value ..", {{Kind::path, "dots", "account", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"placeholder only after ?", {{Kind::path, "key", "q", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"basic", {{Kind::basic, "user", "pass", ""}}, std::nullopt,
       Shape{url, {{"Authorization", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}}}},
      {"basic without a password", {{Kind::basic, "user", "empty", ""}}, std::nullopt, std::nullopt, Shape{url, {}}},
      {"no placements", {}, std::nullopt, Shape{url, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProviderRequest request = request_of(url, {}, c.body);
    auto placed = apply_provider_auth(request, fields(c.placements), record);
    if (c.shape) {
      ASSERT_TRUE(placed.ok());
      EXPECT_EQ(shape_of(request), *c.shape);
    } else {
      ASSERT_FALSE(placed.ok());
      EXPECT_EQ(placed.error(), kRefused);
      EXPECT_EQ(shape_of(request), c.left);
    }
  }
}

TEST(ProviderAuth, ReadsTheRecordAloneAndOnlyForItsProvider) {
  const std::vector<AuthPlacement> placements = {{Kind::body, "api_key", "api_key", ""}};
  for (std::string_view credential : {
           R"({"v":2,"provider":"other","fields":{"api_key":"K"}})",
           R"({"v":1,"provider":"fixture","fields":{"api_key":"K"}})",
           "not json",
           "",
       }) {
    SCOPED_TRACE(credential);
    ProviderRequest request = request_of("https://a.example.com", {}, "{}");
    EXPECT_EQ(apply_provider_auth(request, fields(placements), credential).error(), kRefused);
  }
  // No declared fields are consulted: any name and a value past 1024 bytes pass.
  const std::string long_value(2000, 'k');
  ProviderRequest request = request_of("https://a.example.com", {}, "{}");
  ASSERT_TRUE(apply_provider_auth(request, fields(placements),
                                  R"({"v":2,"provider":"fixture","fields":{"api_key":")" + long_value + R"("}})")
                  .ok());
  EXPECT_EQ(body_of(request), R"({"api_key":")" + long_value + R"("})");
}

TEST(ProviderAuth, NoErrorHoldsTheCredential) {
  constexpr std::string_view kMarker = "MARKER-a0c1";
  const std::string marked = std::string(kMarker);
  const std::string record = R"({"v":2,"provider":"fixture","fields":{"k":")" + marked + R"(\t"}})";
  const std::pair<ProviderAuth, std::string> failing[] = {
      {ProviderAuth{ProviderAuth::Header{"X-Key", ""}}, marked + "\n"},
      {ProviderAuth{ProviderAuth::Query{"key"}}, marked + "\x01"},
      {ProviderAuth{ProviderAuth::Basic{"u", true}}, marked + "\x7f"},
      {ProviderAuth{ProviderAuth::CustomHeaders{}}, R"({")" + marked + R"(":")" + marked + R"(\t"})"},
      {ProviderAuth{ProviderAuth::CustomHeaders{}}, R"({")" + marked + R"(_":")" + marked + R"("})"},
      {ProviderAuth{ProviderAuth::CustomHeaders{}}, marked},
      {fields({{Kind::header, "k", "X-K", ""}}), record},
      {fields({{Kind::header, "k", "X-K", ""}}), marked},
  };
  for (const auto& [auth, credential] : failing) {
    SCOPED_TRACE(credential);
    ProviderRequest request = request_of("https://a.example.com");
    auto added = apply_provider_auth(request, auth, credential);
    ASSERT_FALSE(added.ok());
    EXPECT_FALSE(kit::testing::error_mentions(added.error(), kMarker));
  }
}

}  // namespace
}  // namespace korvela::kit::auth

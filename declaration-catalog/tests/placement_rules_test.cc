/*
 * Checks the rules that tie connection fields to the places a request carries them, and the
 * declared headers and connection test that go with them. Rows edit an accepted sample file and
 * expect one fault with an exact path and message. Reading reports a single fault, so a row that
 * breaks two rules also fixes which check runs first. Reordering checks or rewording a message
 * therefore breaks rows here even when the same files are still refused.
 */
#include "declaration-catalog/placement_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "declaration-catalog/checks/headers.h"
#include "declaration-catalog/read_connector_file.h"
#include "declaration-catalog/tests/sample_files.h"

namespace korvela::catalog {
namespace {

// The limit is met from both sides below: `abcdefghijklmnopqrstuvwxyz_23456` is 26 + 1 + 5 = 32
// bytes and accepted, and the name ending in `_234567` is 33 and refused.
constexpr const char* kFieldName = "lowercase letters, digits and `_`, starting with a letter, at most 32";
constexpr const char* kPlaceName = "not a name this place accepts";
constexpr const char* kNotSent = "a header the request does not already send";
constexpr const char* kHeaderValue = "a value with no control characters";
// Shared by methods, where the fault is at the method's `verb`, and the connection test, where it
// is at `/test`.
constexpr const char* kBodyVerb = "a connection field in the body needs POST, PUT or PATCH";

// Edit values are JSON text, so a string carries its own quotes inside the raw literal, and
// std::nullopt removes the member. An index one past the end, such as `/connection/3` on the
// sample's three fields, appends.
std::string fields(std::initializer_list<Edit> edits) { return edited(kFieldsSample, edits); }

// The fifth field also breaks the name rule with `E`, yet the expected fault is the count at
// `/connection`: the size is checked before the names.
constexpr std::string_view kFiveFields = R"([
  {"name": "a", "label": "A", "kind": "secret", "help": "h"}, {"name": "b", "label": "B", "kind": "text", "help": "h"},
  {"name": "c", "label": "C", "kind": "text", "help": "h"}, {"name": "d", "label": "D", "kind": "text", "help": "h"},
  {"name": "E", "label": "E", "kind": "text", "help": "h"}])";

TEST(PlacementRules, AFieldsFileKeepsItsPlacementsTestAndHeaders) {
  auto read = read_connector_file(kFieldsSample);
  ASSERT_TRUE(read.ok()) << shown(read.error());
  // A placement lists its kind, the connection field, the name at the destination and a prefix.
  // The prefix `mail ` ends in a blank, so trimming it while reading would fail here.
  ProviderAuth expected{ProviderAuth::Fields{"fielded",
                                             {{AuthPlacement::Kind::body, "api_key", "api_key", ""},
                                              {AuthPlacement::Kind::header, "email", "X-Account", "mail "},
                                              {AuthPlacement::Kind::path, "region", "region", ""}}}};
  // The loop cannot pass on an empty list, because a fields file without methods is refused, as
  // the `no method` row below shows.
  for (const IntegrationMethod& method : read->catalog.methods) EXPECT_EQ(method.auth, expected);
  EXPECT_EQ(read->test, (ConnectionTest{model::Verb::post, "/{region}/credits"}));
  EXPECT_EQ(read->headers, (std::vector<DeclaredHeader>{{"X-Client", "korvela"}}));
}

// The bare `x-forwarded-` is reserved and `X-Forwarded` is not, so the match needs the final
// hyphen. Unicode case folding turns the Kelvin sign U+212A into `k`, and the last name would then
// read `cookie`; an ASCII fold leaves its three bytes alone.
TEST(PlacementRules, IsReservedHeaderFoldsOnlyAsciiCase) {
  struct Case {
    std::string_view name;
    bool reserved;
  } cases[] = {
      {"Host", true},          {"CONTENT-LENGTH", true},  {"te", true},         {"Proxy-Authorization", true},
      {"x-forwarded-", true},  {"X-Forwarded-For", true}, {"X-Forwarded", false}, {"X-Host", false},
      {"Accept", false},       {"COO\xe2\x84\xaaIE", false},  // a Kelvin sign, no K
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checks::is_reserved_header(c.name), c.reserved);
  }
}

// Files that come close to a placement or header rule without breaking it.
TEST(PlacementRules, AcceptsWhatThePlacementRulesAllow) {
  // Some rows need several edits to stay valid. Renaming the path placement to `region_2` means
  // renaming the placeholder in both methods and the test. Using `region` as the basic password
  // means dropping its path placement, or it would be placed twice, and then `{region}` must leave
  // the paths. In the `account` row a method field shares the query name `q`, which is allowed
  // once that field moves to the body.
  const std::string cases[] = {
      fields({{"/auth/fields/1/name", R"("Authorization")"}}),
      fields({{"/auth/fields/1/name", R"("X-Forwarded")"}}),
      fields({{"/auth/fields/0", R"({"in": "query", "field": "api_key", "name": "api-key"})"}}),
      fields({{"/auth/fields/2/name", R"("region_2")"}, {"/methods/0/path", R"("/{region_2}/lookup/{domain}")"},
              {"/methods/1/path", R"("/{region_2}/keywords")"}, {"/test/path", R"("/{region_2}/credits")"}}),
      fields({{"/connection/0/name", R"("token_2")"}, {"/auth/fields/0/field", R"("token_2")"}}),
      fields({{"/connection/0/name", R"("abcdefghijklmnopqrstuvwxyz_23456")"},
              {"/auth/fields/0/field", R"("abcdefghijklmnopqrstuvwxyz_23456")"}}),
      fields({{"/auth/fields/1", R"({"in": "basic", "username": "email", "password": "region"})"},
              {"/auth/fields/2", std::nullopt}, {"/methods/0/path", R"("/lookup/{domain}")"},
              {"/methods/1/path", R"("/keywords")"}, {"/test/path", R"("/credits")"}}),
      fields({{"/connection/3", R"({"name": "account", "label": "Account", "kind": "text", "help": "h"})"},
              {"/auth/fields/3", R"({"in": "query", "field": "account", "name": "q"})"},
              {"/methods/1/fields/0/in", R"("body")"}}),
      fields({{"/headers", R"({"A": "1", "B": "2", "C": "3", "D": "4"})"}}),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    auto read = read_connector_file(text);
    EXPECT_TRUE(read.ok()) << shown(read.error());
  }
}

TEST(PlacementRules, ChecksTheConnectionFieldsOfAFieldsCredential) {
  // Rows hold a label, the file text, the fault's path and its message. Connection fields are
  // checked before placements: renaming `email` to `Email` also leaves a placement naming an
  // undeclared field, but the name rule is reported. The last row breaks the kind of field 0 and
  // the name of field 1, and the earlier field wins.
  const FaultCase cases[] = {
      {"five fields", fields({{"/connection", kFiveFields}}), "/connection", "at most 4 fields"},
      {"no fields", fields({{"/connection", "[]"}}), "/connection", "a fields credential holds at least one secret"},
      {"no secret", fields({{"/connection/0/kind", R"("text")"}, {"/connection/1/kind", R"("text")"}}), "/connection",
       "a fields credential holds at least one secret"},
      {"upper case", fields({{"/connection/1/name", R"("Email")"}}), "/connection/1/name", kFieldName},
      {"digit first", fields({{"/connection/1/name", R"("2email")"}}), "/connection/1/name", kFieldName},
      {"hyphen", fields({{"/connection/1/name", R"("e-mail")"}}), "/connection/1/name", kFieldName},
      {"33 bytes", fields({{"/connection/1/name", R"("abcdefghijklmnopqrstuvwxyz_234567")"}}), "/connection/1/name",
       kFieldName},
      {"url kind", fields({{"/connection/1/kind", R"({"url": []})"}}), "/connection/1/kind",
       "a fields credential holds text and secrets; a URL is an instance credential"},
      {"field by field",
       fields({{"/connection/0/kind", R"({"url": []})"}, {"/connection/1/name", R"("Email")"}}), "/connection/0/kind",
       "a fields credential holds text and secrets; a URL is an instance credential"},
  };
  expect_faults(cases);
}

TEST(PlacementRules, ChecksWhereEachConnectionFieldIsPlaced) {
  const FaultCase cases[] = {
      {"no placements", fields({{"/auth", R"({"fields": []})"}}), "/auth/fields",
       "says where each connection field goes"},
      {"reserved header", fields({{"/auth/fields/1/name", R"("Content-Type")"}}), "/auth/fields/1/name", kPlaceName},
      {"forwarded header", fields({{"/auth/fields/1/name", R"("x-FORWARDED-for")"}}), "/auth/fields/1/name",
       kPlaceName},
      {"blank in header", fields({{"/auth/fields/1/name", R"("X Account")"}}), "/auth/fields/1/name", kPlaceName},
      {"empty header", fields({{"/auth/fields/1/name", R"("")"}}), "/auth/fields/1/name", kPlaceName},
      {"tab in prefix", fields({{"/auth/fields/1/prefix", R"("mail\t")"}}), "/auth/fields/1/name", kPlaceName},
      {"C1 control in prefix", fields({{"/auth/fields/1/prefix", R"("mail\u0085")"}}), "/auth/fields/1/name",
       kPlaceName},
      {"blank in query", fields({{"/auth/fields/0", R"({"in": "query", "field": "api_key", "name": "api key"})"}}),
       "/auth/fields/0/name", kPlaceName},
      {"empty body", fields({{"/auth/fields/0/name", R"("")"}}), "/auth/fields/0/name", kPlaceName},
      {"upper case path", fields({{"/auth/fields/2/name", R"("Region")"}}), "/auth/fields/2/name", kPlaceName},
      {"digit first path", fields({{"/auth/fields/2/name", R"("9region")"}}), "/auth/fields/2/name", kPlaceName},
      {"same header in other case", fields({{"/auth/fields/2", R"({"in": "header", "field": "region", "name": "x-account"})"}}),
       "/auth/fields/2", "two placements write header `x-account`"},
      {"authorization beside basic",
       fields({{"/auth/fields/1/name", R"("authorization")"},
               {"/auth/fields/2", R"({"in": "basic", "username": "region", "password": "api_key"})"}}),
       "/auth/fields/2", "two placements write header `authorization`"},
      {"not a connection field", fields({{"/auth/fields/1/field", R"("mail")"}}), "/auth/fields/1",
       "`mail` is not a connection field"},
      {"placed twice", fields({{"/auth/fields/1/field", R"("api_key")"}}), "/auth/fields/1", "`api_key` is placed twice"},
      {"basic twice", fields({{"/auth/fields/1", R"({"in": "basic", "username": "email", "password": "email"})"}}),
       "/auth/fields/1", "`email` is placed twice"},
      {"secret in path", fields({{"/connection/2/kind", R"("secret")"}}), "/auth/fields/2",
       "a secret never goes in a URL path"},
      {"never sent", fields({{"/auth/fields/1", std::nullopt}}), "/connection/1", "`email` is never sent"},
  };
  expect_faults(cases);
}

TEST(PlacementRules, ChecksWhatPlacementsAskOfEachMethod) {
  // An input clashes by its key and a method field by its wire name, and the fault names the list
  // rather than the entry. The query row adds a fourth connection field because the sample's three
  // go to body, header and path. The path row rewrites the path too, so `{region}` is its sole
  // placeholder and two sources would fill it.
  const FaultCase cases[] = {
      {"body of GET", fields({{"/methods/1/verb", R"("GET")"}}), "/methods/1/verb", kBodyVerb},
      {"path without placeholder", fields({{"/methods/1/path", R"("/keywords")"}}), "/methods/1/path",
       "has no `{region}` for its connection field"},
      {"input where a field goes", fields({{"/methods/1/inputs/0/key", R"("api_key")"}}), "/methods/1/inputs",
       "`api_key` is also where a connection field goes"},
      {"body field clash", fields({{"/methods/0/fields/1/wire", R"("api_key")"}}), "/methods/0/fields",
       "`api_key` is also where a connection field goes"},
      {"query field clash",
       fields({{"/connection/3", R"({"name": "account", "label": "Account", "kind": "text", "help": "h"})"},
               {"/auth/fields/3", R"({"in": "query", "field": "account", "name": "q"})"}}),
       "/methods/1/fields", "`q` is also where a connection field goes"},
      {"path field clash",
       fields({{"/methods/0/fields/0/wire", R"("region")"}, {"/methods/0/path", R"("/{region}/lookup")"}}),
       "/methods/0/fields", "`region` is also where a connection field goes"},
  };
  expect_faults(cases);
}

TEST(PlacementRules, ChecksDeclaredHeaders) {
  // Blank covers Unicode white space, so two U+00A0 are refused like two plain spaces. `x-client`
  // is added beside the sample's `X-Client`, and the fault falls on the added one. `x-ACCOUNT`
  // collides with a placement instead. The last row does not use the fields sample, because it
  // needs an auth that is one header whose name is then taken.
  const FaultCase cases[] = {
      {"five", fields({{"/headers", R"({"A": "1", "B": "2", "C": "3", "D": "4", "E": "5"})"}}), "/headers",
       "at most 4"},
      {"blank value", fields({{"/headers/X-Client", R"("  ")"}}), "/headers/X-Client", kHeaderValue},
      {"no-break spaces", fields({{"/headers/X-Client", R"("\u00a0\u00a0")"}}), "/headers/X-Client", kHeaderValue},
      {"empty value", fields({{"/headers/X-Client", R"("")"}}), "/headers/X-Client", kHeaderValue},
      {"control in value", fields({{"/headers/X-Client", R"("a\u0007b")"}}), "/headers/X-Client", kHeaderValue},
      {"C1 control in value", fields({{"/headers/X-Client", R"("a\u009fb")"}}), "/headers/X-Client", kHeaderValue},
      {"case twin", fields({{"/headers/x-client", R"("b")"}}), "/headers/x-client", kNotSent},
      {"placed header", fields({{"/headers/x-ACCOUNT", R"("b")"}}), "/headers/x-ACCOUNT", kNotSent},
      {"reserved", fields({{"/headers/Content-Length", R"("1")"}}), "/headers/Content-Length", kNotSent},
      {"forwarded", fields({{"/headers/X-Forwarded-Host", R"("a")"}}), "/headers/X-Forwarded-Host", kNotSent},
      {"not a token", fields({{"/headers/X Client", R"("a")"}}), "/headers/X Client", kNotSent},
      {"empty name", fields({{"/headers/", R"("a")"}}), "/headers/", kNotSent},
      {"header auth's own", edited({{"/auth/header/name", R"("X-Api-Key")"}, {"/headers", R"({"x-api-key": "a"})"}}),
       "/headers/x-api-key", kNotSent},
  };
  expect_faults(cases);
}

TEST(PlacementRules, ChecksTheConnectionTest) {
  // The object is read as one piece, so a wrong verb is reported at `/test`. The path's shape is
  // checked before its placeholders: `credits` lacks both the slash and `{region}`, and the slash
  // is reported. `{api_key}` has a placement, but in the body, and that does not fill a path. With
  // `{account}` and `{team}` both unfilled, the leftmost is named.
  const FaultCase cases[] = {
      {"fields without test", fields({{"/test", std::nullopt}}), "/test", "a fields connection names its connection test"},
      {"api key with test", edited({{"/test", R"({"verb": "GET", "path": "/me"})"}}), "/test",
       "only a fields connection names a test"},
      {"reader", fields({{"/test", R"("/credits")"}}), "/test", R"(invalid type: string "/credits", expected struct TestFile)"},
      {"verb case", fields({{"/test/verb", R"("post")"}}), "/test",
       "unknown variant `post`, expected one of `GET`, `POST`, `PUT`, `PATCH`, `DELETE`"},
      {"no method", fields({{"/methods", "[]"}}), "/methods", "a fields connection has a method to sign"},
      {"relative path", fields({{"/test/path", R"("credits")"}}), "/test/path",
       "a path starts with `/` and has no query or fragment"},
      {"query in path", fields({{"/test/path", R"("/{region}/credits?all=1")"}}), "/test/path",
       "a path starts with `/` and has no query or fragment"},
      {"unplaced placeholder", fields({{"/test/path", R"("/{region}/{account}")"}}), "/test/path",
       "nothing fills {account}"},
      {"the first unplaced placeholder", fields({{"/test/path", R"("/{account}/{team}/{region}")"}}), "/test/path",
       "nothing fills {account}"},
      {"placeholder of a body field", fields({{"/test/path", R"("/{api_key}/{region}")"}}), "/test/path",
       "nothing fills {api_key}"},
      {"body with GET", fields({{"/test/verb", R"("GET")"}}), "/test", kBodyVerb},
      {"path without placeholder", fields({{"/test/path", R"("/credits")"}}), "/test",
       "has no `{region}` for its connection field"},
  };
  expect_faults(cases);
}

}  // namespace
}  // namespace korvela::catalog

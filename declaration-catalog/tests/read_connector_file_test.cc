/*
 * Runs a sample connector file, whole or with a few members changed, through read_connector_file
 * and compares what comes back: a declaration on success, or one fault made of a pointer and a
 * message. The success tests pin which text is kept exactly as written and which parts share
 * storage. The fault tests are tables, and many of their rows break two rules at once, so they fix
 * the order of the checks as well as their wording. Reordering checks in the reader can therefore
 * fail these tests even when the same files are still refused.
 */
#include "declaration-catalog/read_connector_file.h"

#include <gtest/gtest.h>

#include <string>

#include "declaration-catalog/tests/sample_files.h"

namespace korvela::catalog {
namespace {

// The cases below edit this array by index: 0 is the URL field and 1 the token. Both are required,
// so changing one member of one field breaks a single rule of `instance_url_token`. Keep the
// order, or pointers such as `/connection/1/required` will hit the wrong field.
constexpr std::string_view kTokenConnection = R"([
  {"name": "instance_url", "label": "Instance URL", "kind": {"url": []}, "required": true, "help": "h"},
  {"name": "api_token", "label": "API token", "kind": "secret", "required": true, "help": "h"}])";

// Position matters here too: the cases make field 1, the client id, optional and remove field 2,
// the client secret. The client id is of kind text, which fits its expected message: that one asks
// for a required field without naming a kind, unlike the message for the secret.
constexpr std::string_view kKeySecretConnection = R"([
  {"name": "instance_url", "label": "Instance URL", "kind": {"url": ["*.example.com"]}, "required": true, "help": "h"},
  {"name": "client_id", "label": "Client id", "kind": "text", "required": true, "help": "h"},
  {"name": "client_secret", "label": "Client secret", "kind": "secret", "required": true, "help": "h"}])";

// Used on files whose credential is not `fields`, so what gets refused is the pairing of auth and
// credential, not the placement itself.
constexpr std::string_view kFieldsAuth = R"({"fields": [{"field": "api_key", "in": "body", "name": "api_key"}]})";
// The opposite half of the pairing: a `fields` credential with this connection while the sample's
// header auth stays in place. The fault expected then is at `/auth`, so this connection has to be
// acceptable by itself.
constexpr std::string_view kFieldsConnection =
    R"([{"name": "api_key", "label": "API key", "kind": "secret", "required": true, "help": "h"}])";

// Reads the sample unedited. The tests further down change one or two things in this same text, so
// a failure here usually explains failures there.
TEST(ReadConnectorFile, ReadsTheCatalogPartOfAWellFormedFile) {
  auto read = read_connector_file(kSample);
  // Has to stop the test on failure, because the next line dereferences the result. The streamed
  // error is evaluated only when the assertion fails, so error() is not called on a good read.
  ASSERT_TRUE(read.ok()) << shown(read.error());
  const ConnectorDeclaration& d = *read;
  EXPECT_EQ(d.catalog.id, "sample_2");
  EXPECT_EQ(d.version, 3u);
  EXPECT_EQ(d.base_url, "https://api.example.com:8443");
  // The sample names no credential, as the "no credential" cases below rely on, and such a file
  // reads as an API key provider.
  EXPECT_EQ(d.catalog.credential, credential_code::kApiKey);
  EXPECT_EQ(d.catalog.timeout_ms, 90000u);
  ASSERT_EQ(d.catalog.methods.size(), 2u);

  const IntegrationMethod& find = d.catalog.methods[0];
  EXPECT_EQ(find.id, "find");
  EXPECT_EQ(find.verb, model::Verb::post);
  // Examples are held as JSON text, not as parsed values. The exponent form `1E+3` and the
  // repeated key `n` both survive, which a round trip through a number and a map with unique keys
  // would lose.
  EXPECT_EQ(find.example, R"({"email":"a@example.com","n":1E+3,"n":2})");
  // The space after `Bearer` belongs to the prefix; a reader that trimmed it would join the scheme
  // and the key.
  EXPECT_EQ(find.auth, (ProviderAuth{ProviderAuth::Header{"Authorization", "Bearer "}}));
  // This limit comes from the provider-wide `/rate_limit`: when that member is removed in a later
  // test, this method is left with a default RateLimit. The second method's 5 per 1000 differs, so
  // a provider-wide limit does not overwrite a method's own.
  EXPECT_EQ(find.rate_limit, (RateLimit{60, 60000}));
  ASSERT_NE(find.result, nullptr);
  EXPECT_EQ(find.result->source, "documentation");
  ASSERT_EQ(find.inputs.size(), 2u);
  // The quotes are part of the expected value, since a string example is kept as JSON text too.
  // The array below likewise keeps the space after its comma.
  EXPECT_EQ(find.inputs[0].example, R"("a@example.com")");
  EXPECT_EQ(find.inputs[1].example, "[1, 2]");
  ASSERT_EQ(find.inputs[1].children.size(), 1u);
  // A default value follows the same rule one level down: `1.50` keeps its trailing zero and `b`
  // appears twice.
  EXPECT_EQ(find.inputs[1].children[0].default_value, R"({"b":1.50,"b":2})");

  // The second method shows what absence looks like: a null result pointer, pagination of none and
  // an empty optional for the example. Code that uses a method's result must check the pointer
  // first.
  const IntegrationMethod& lists = d.catalog.methods[1];
  EXPECT_EQ(lists.rate_limit, (RateLimit{5, 1000}));
  EXPECT_EQ(lists.result, nullptr);
  EXPECT_EQ(lists.pagination, model::PaginationKind::none);
  EXPECT_FALSE(lists.example.has_value());

  ASSERT_EQ(d.objects.size(), 1u);
  // Equal text would not be enough: the object's provider has to share its text with the catalog
  // id. A change that builds the provider from a fresh copy fails here though both would print the
  // same.
  EXPECT_TRUE(d.objects[0].provider.shares_with(d.catalog.id));
}

// What the declaration refers to inside itself survives moving it.
TEST(ReadConnectorFile, ReferencesInsideTheDeclarationSurviveAMove) {
  auto read = read_connector_file(kSample);
  ASSERT_TRUE(read.ok()) << shown(read.error());
  // The address is taken before the moves, because `read` is moved from on the next line and must
  // not be looked at afterwards.
  const IntegrationResult* result = read->catalog.methods[0].result.get();
  // Moves twice, so that the final object is two steps away from the one the reader filled in. A
  // reference into the declaration object itself would still point at the first one.
  ConnectorDeclaration moved = std::move(*read);
  ConnectorDeclaration again = std::move(moved);
  // The same address means the result record was handed over, not rebuilt, so pointers to it held
  // elsewhere stay good.
  EXPECT_EQ(again.catalog.methods[0].result.get(), result);
  EXPECT_TRUE(again.objects[0].provider.shares_with(again.catalog.id));
  EXPECT_EQ(again.objects[0].provider, "sample_2");
}

TEST(ReadConnectorFile, RefusesTextThatIsNoFormatTwoObject) {
  const FaultCase cases[] = {
      {"empty", "", "/", "EOF while parsing a value at line 1 column 1"},
      {"not json", "{\n  \"format\": 2,\n  x", "/", "key must be a string at line 3 column 3"},
      {"array", "[]", "/", "a connector file is a JSON object"},
      {"string format", edited({{"/format", R"("2")"}}), "/format", "a file that declares its catalog is format 2"},
      {"fraction", edited({{"/format", "2.0"}}), "/format", "a file that declares its catalog is format 2"},
      {"exponent", edited({{"/format", "2e0"}}), "/format", "a file that declares its catalog is format 2"},
      {"format 1", edited({{"/format", "1"}}), "/format", "a file that declares its catalog is format 2"},
      {"no format", edited({{"/format", std::nullopt}}), "/format", "a file that declares its catalog is format 2"},
  };
  expect_faults(cases);
}

// The declaration part is read as a whole before any catalog check, so its own
// faults come first and are reported at the top.
TEST(ReadConnectorFile, ReportsTheDeclarationPartsOwnFaultsAtTheTop) {
  // Faults of this part carry no deeper pointer, so the message alone tells which member is wrong.
  // In the headers case `b` is written before `a`, and the complaint is about the number in `b`,
  // not the boolean in `a`: values are met in file order, not key order.
  const FaultCase cases[] = {
      {"unknown key", edited({{"/title", R"("x")"}}), "/",
       "unknown field `title`, expected one of `$schema`, `format`, `provider`, `version`, `tier`, `base_url`, "
       "`auth`, `resend`, `note`, `draft`, `outputs`, `miss`, `errors`, `pages`, `methods`, `tombstones`, "
       "`headers`, `test`"},
      {"no provider", edited({{"/provider", std::nullopt}}), "/", "missing field `provider`"},
      {"bad tier", edited({{"/tier", R"("Official")"}}), "/",
       "unknown variant `Official`, expected one of `community`, `vendor_verified`, `official`"},
      {"map values in file order", edited({{"/headers", R"({"b": 1, "a": true})"}}), "/",
       "invalid type: number, expected a string"},
      {"before catalog", edited({{"/tier", "1"}, {"/timeout_ms", "0"}}), "/",
       "invalid type: number, expected string or map"},
      // Moving `name` out puts the last member in its place, ahead of the other.
      {"swap-removal order", edited({{"/first_unknown", "1"}, {"/last_unknown", "1"}}), "/",
       "unknown field `last_unknown`, expected one of `$schema`, `format`, `provider`, `version`, `tier`, "
       "`base_url`, `auth`, `resend`, `note`, `draft`, `outputs`, `miss`, `errors`, `pages`, `methods`, "
       "`tombstones`, `headers`, `test`"},
  };
  expect_faults(cases);
}

TEST(ReadConnectorFile, ChecksVersionAndBaseUrlAfterTheCatalog) {
  const char* origin = "an https:// origin with no path, query or credentials";
  const FaultCase cases[] = {
      {"version 0", edited({{"/version", "0"}}), "/version", "starts at 1"},
      {"catalog first", edited({{"/version", "0"}, {"/timeout_ms", "0"}}), "/timeout_ms", "from 1 to 300000"},
      {"scheme alone", edited({{"/base_url", R"("https://")"}}), "/base_url", origin},
      {"path", edited({{"/base_url", R"("https://api.example.com/v1")"}}), "/base_url", origin},
      {"query", edited({{"/base_url", R"("https://api.example.com?a=1")"}}), "/base_url", origin},
      {"fragment", edited({{"/base_url", R"("https://api.example.com#a")"}}), "/base_url", origin},
      {"user", edited({{"/base_url", R"("https://me@api.example.com")"}}), "/base_url", origin},
      {"space", edited({{"/base_url", R"("https://api.example .com")"}}), "/base_url", origin},
      {"no-break space", edited({{"/base_url", R"("https://api.example.com\u00a0")"}}), "/base_url", origin},
      {"plain http", edited({{"/base_url", R"("http://api.example.com")"}}), "/base_url", origin},
      {"upper case", edited({{"/base_url", R"("HTTPS://api.example.com")"}}), "/base_url", origin},
      {"missing", edited({{"/base_url", std::nullopt}}), "/base_url", origin},
      {"instance url", edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection}}),
       "/base_url", "an instance URL vendor reads its origin from the connection"},
  };
  expect_faults(cases);
}

TEST(ReadConnectorFile, AnInstanceUrlProviderHasNoBaseUrl) {
  // The sample's base URL has to be removed along with the credential change; leaving it in is
  // itself a fault, as the last case of the previous test shows.
  auto read = read_connector_file(
      edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection}, {"/base_url", std::nullopt}}));
  ASSERT_TRUE(read.ok()) << shown(read.error());
  // An absent base URL reads as an empty string rather than an optional, so callers have to tell
  // this kind of provider by its credential or by the empty text.
  EXPECT_EQ(read->base_url, "");
  EXPECT_EQ(read->catalog.credential, credential_code::kInstanceUrlToken);
  EXPECT_EQ(read->catalog.connection.size(), 2u);
}

TEST(ReadCatalogPart, ChecksProviderCredentialAndConnection) {
  // Shared by the id cases, which put the bad character first, later or nowhere at all: `samPle`
  // shows that the letters after the first are checked too, and an empty id fails the same rule.
  const char* bad_id = "lowercase letters, digits and `_`, starting with a letter";
  const char* fields_auth = "`fields` auth goes with a `fields` credential, and only with it";
  const FaultCase cases[] = {
      {"upper case id", edited({{"/provider", R"("Sample")"}}), "/provider", bad_id},
      {"upper case later", edited({{"/provider", R"("samPle")"}}), "/provider", bad_id},
      {"digit first", edited({{"/provider", R"("1sample")"}}), "/provider", bad_id},
      {"hyphen", edited({{"/provider", R"("sam-ple")"}}), "/provider", bad_id},
      {"empty id", edited({{"/provider", R"("")"}}), "/provider", bad_id},
      {"catalog reader", edited({{"/name", "5"}}), "/", "invalid type: number, expected a string"},
      {"catalog missing", edited({{"/logo", std::nullopt}}), "/", "missing field `logo`"},
      {"connection, no credential", edited({{"/connection", kTokenConnection}}), "/connection",
       "only an instance URL credential declares a connection"},
      {"connection, api key", edited({{"/credential", R"("api_key")"}, {"/connection", kTokenConnection}}),
       "/connection", "only an instance URL credential declares a connection"},
      {"url of kind text",
       edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection},
               {"/connection/0/kind", R"("text")"}, {"/base_url", std::nullopt}}),
       "/connection", "`instance_url_token` needs a required `instance_url` field of kind url"},
      {"token not required",
       edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection},
               {"/connection/1/required", "false"}, {"/base_url", std::nullopt}}),
       "/connection", "`instance_url_token` needs a required `api_token` field of kind secret"},
      {"client id not required",
       edited({{"/credential", R"("instance_url_key_secret")"}, {"/connection", kKeySecretConnection},
               {"/connection/1/required", "false"}, {"/base_url", std::nullopt}}),
       "/connection", "`instance_url_key_secret` needs a required `client_id` field"},
      {"client secret missing",
       edited({{"/credential", R"("instance_url_key_secret")"}, {"/connection", kKeySecretConnection},
               {"/connection/2", std::nullopt}, {"/base_url", std::nullopt}}),
       "/connection", "`instance_url_key_secret` needs a required `client_secret` field of kind secret"},
      {"name twice",
       edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection},
               {"/connection/1/name", R"("instance_url")"}, {"/base_url", std::nullopt}}),
       "/connection/1/name", "`instance_url` is declared twice"},
      {"blank label before name twice",
       edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection},
               {"/connection/1/name", R"("instance_url")"}, {"/connection/1/label", R"("")"},
               {"/base_url", std::nullopt}}),
       "/connection/1", "a field has a name and a label"},
      {"name twice before a later blank label",
       edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection},
               {"/connection/1/name", R"("instance_url")"},
               {"/connection/2", R"({"name": "x", "label": " ", "kind": "text", "help": "h"})"},
               {"/base_url", std::nullopt}}),
       "/connection/1/name", "`instance_url` is declared twice"},
      {"blank label",
       edited({{"/credential", R"("instance_url_token")"}, {"/connection", kTokenConnection},
               {"/connection/0/label", "\" \\u3000\""}, {"/base_url", std::nullopt}}),
       "/connection/0", "a field has a name and a label"},
      {"fields auth, no credential", edited({{"/auth", kFieldsAuth}}), "/auth", fields_auth},
      {"fields auth, api key", edited({{"/credential", R"("api_key")"}, {"/auth", kFieldsAuth}}), "/auth",
       fields_auth},
      {"header auth, fields credential", edited({{"/credential", R"("fields")"}, {"/connection", kFieldsConnection}}),
       "/auth", fields_auth},
      {"auth reader", edited({{"/auth", R"({"cookie": {}})"}}), "/auth",
       "unknown variant `cookie`, expected one of `header`, `query`, `fields`"},
  };
  expect_faults(cases);
}

TEST(ReadCatalogPart, ChecksLimitsAndNamedResults) {
  // Settled statuses run from 300 to 599, so 299 and 600 are the nearest values refused. Results
  // are visited in key order: `b` is added before `a`, but the fault names `a`. Keys appear in the
  // pointer as they stand, so `a~b` is not turned into `a~0b` as JSON Pointer escaping would do.
  const FaultCase cases[] = {
      {"timeout 0", edited({{"/timeout_ms", "0"}}), "/timeout_ms", "from 1 to 300000"},
      {"timeout above", edited({{"/timeout_ms", "300001"}}), "/timeout_ms", "from 1 to 300000"},
      {"timeout before rate limit", edited({{"/timeout_ms", "0"}, {"/rate_limit/requests_per_minute", "0"}}),
       "/timeout_ms", "from 1 to 300000"},
      {"no rules", edited({{"/results/person/rules", "[]"}}), "/results/person/rules", "at least one rule"},
      {"status 299", edited({{"/results/person/settled/0/status", "299"}}), "/results/person/settled/0/status",
       "a 3xx, 4xx or 5xx status"},
      {"status 600", edited({{"/results/person/settled/0/status", "600"}}), "/results/person/settled/0/status",
       "a 3xx, 4xx or 5xx status"},
      {"result reader", edited({{"/results/person/name", R"("x")"}}), "/results/person",
       "unknown field `name`, expected one of `capability`, `fields`, `rules`, `settled`, `source`"},
      {"key kept unescaped", edited({{"/results/a~b", R"({"capability": "record", "rules": [], "source": "s"})"}}),
       "/results/a~b/rules", "at least one rule"},
      {"key order decides",
       edited({{"/results/b", R"({"capability": "record", "rules": [], "source": "s"})"},
               {"/results/a", R"({"capability": "record", "rules": [], "source": "s"})"}}),
       "/results/a/rules", "at least one rule"},
  };
  expect_faults(cases);

  // Both ends of the time-out range are accepted. With the refusals at 0 and 300001 above, an
  // off-by-one in either bound is caught.
  for (std::string_view timeout : {"1", "300000"}) {
    SCOPED_TRACE(timeout);
    EXPECT_TRUE(read_connector_file(edited({{"/timeout_ms", timeout}})).ok());
  }
  // The same for statuses: 300 and 599 are the first and last values that pass.
  for (std::string_view status : {"300", "599"}) {
    SCOPED_TRACE(status);
    EXPECT_TRUE(read_connector_file(edited({{"/results/person/settled/0/status", status}})).ok());
  }
  // Both limits may be left out. The time-out then stays unset instead of getting a number, so the
  // choice of a default is left to whoever uses the declaration.
  auto without = read_connector_file(edited({{"/timeout_ms", std::nullopt}, {"/rate_limit", std::nullopt}}));
  ASSERT_TRUE(without.ok()) << shown(without.error());
  EXPECT_FALSE(without->catalog.timeout_ms.has_value());
  EXPECT_EQ(without->catalog.methods[0].rate_limit, RateLimit{});
}

TEST(ReadCatalogPart, ChecksEachMethodInOrder) {
  const char* bad_path = "a path starts with `/` and has no query or fragment";
  // A method without a usable string id gets the same message whether the id is absent, a number,
  // or the method is no object at all. For a repeated id the pointer names the later method. The
  // last case breaks two rules in one method and shows that the result key is looked up before the
  // path is checked.
  const FaultCase cases[] = {
      {"no id", edited({{"/methods/0/id", std::nullopt}}), "/methods/0", "missing field `id`"},
      {"numeric id", edited({{"/methods/1/id", "7"}}), "/methods/1", "missing field `id`"},
      {"not an object", edited({{"/methods/1", R"("lists")"}}), "/methods/1", "missing field `id`"},
      {"id twice", edited({{"/methods/1/id", R"("find")"}}), "/methods/1/id", "`find` is declared twice"},
      {"catalog reader", edited({{"/methods/0/label", std::nullopt}}), "/methods/0", "missing field `label`"},
      {"unknown result", edited({{"/methods/0/result", R"("nobody")"}}), "/methods/0/result",
       "`nobody` is not a key of results"},
      {"relative path", edited({{"/methods/0/path", R"("people")"}}), "/methods/0/path", bad_path},
      {"query", edited({{"/methods/0/path", R"("/people?a=1")"}}), "/methods/0/path", bad_path},
      {"fragment", edited({{"/methods/0/path", R"("/people#a")"}}), "/methods/0/path", bad_path},
      {"empty path", edited({{"/methods/1/path", R"("")"}}), "/methods/1/path", bad_path},
      {"result before path", edited({{"/methods/0/result", R"("nobody")"}, {"/methods/0/path", R"("")"}}),
       "/methods/0/result", "`nobody` is not a key of results"},
  };
  expect_faults(cases);
}

// The sample's text with a key of the first method's example written twice, so
// that its examples are taken from a second reading of the text.
std::string with_repeated_key(std::string text) {
  // Has to match the text byte for byte, with no space after the colon. If it is not found, find
  // returns npos and replace throws std::out_of_range, so a changed sample cannot quietly turn
  // these cases into ones without a repeated key.
  const std::string once = R"("n":2)";
  text.replace(text.find(once), once.size(), R"("n":1,"n":2)");
  return text;
}

TEST(ReadCatalogPart, TakesShapedExamplesOutOfTheirStrings) {
  const char* array = "the exact JSON text of an array";
  const char* object = "the exact JSON text of an object";
  // An array or object input may carry its example as a string holding JSON text, and that text
  // must be one complete value of the declared shape. `[1,` stops too early and `[1] [2]` has a
  // second value after the first. The "read twice" rows expect the same fault when the examples
  // come from the second reading, so both routes must check the shape.
  const FaultCase cases[] = {
      {"object in array input", edited({{"/methods/0/inputs/1/example", R"("{}")"}}),
       "/methods/0/inputs/1/example", array},
      {"object in array input, read twice", with_repeated_key(edited({{"/methods/0/inputs/1/example", R"("{}")"}})),
       "/methods/0/inputs/1/example", array},
      {"array in object child, read twice",
       with_repeated_key(edited({{"/methods/0/inputs/1/children/0/example", R"("[]")"}})),
       "/methods/0/inputs/1/children/0/example", object},
      {"not json", edited({{"/methods/0/inputs/1/example", R"("[1,")"}}), "/methods/0/inputs/1/example", array},
      {"two values", edited({{"/methods/0/inputs/1/example", R"("[1] [2]")"}}), "/methods/0/inputs/1/example",
       array},
      {"array in object child", edited({{"/methods/0/inputs/1/children/0/example", R"("[]")"}}),
       "/methods/0/inputs/1/children/0/example", object},
      {"second method",
       edited({{"/methods/1/inputs/0/type", R"("array")"}, {"/methods/1/inputs/0/example", R"("{}")"}}),
       "/methods/1/inputs/0/example", array},
  };
  expect_faults(cases);

  // `example` is the JSON put into the file and `text` is what the reader should hold. An empty
  // `text` stands for no example, which is unambiguous because no JSON array is empty text.
  struct Kept {
    std::string_view example;
    // The string form keeps its inner text whole, including the outer spaces, and loses just the
    // JSON escapes. The bare array is expected back without spaces, and null counts as no example.
    std::string_view text;
  } kept[] = {
      {R"(" [1, {\"a\": 2}] ")", R"( [1, {"a": 2}] )"},
      {R"([1, {"a": 2}])", R"([1,{"a":2}])"},
      {"null", ""},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.example);
    auto read = read_connector_file(edited({{"/methods/0/inputs/1/example", k.example}}));
    ASSERT_TRUE(read.ok()) << shown(read.error());
    // Refers into `read`, which lives until the end of this pass of the loop.
    const auto& example = read->catalog.methods[0].inputs[1].example;
    if (k.text.empty()) {
      EXPECT_FALSE(example.has_value());
    } else {
      EXPECT_EQ(example, k.text);
    }
  }
}

TEST(ReadCatalogPart, AFieldsProviderPlacesItsConnectionFields) {
  // The auth list mixes two spellings. The second placement is a positional array giving place,
  // field, name and prefix, while the others are objects with keys. Together the three placements
  // use all four connection fields, with basic taking two of them.
  auto read = read_connector_file(edited({
      {"/credential", R"("fields")"},
      {"/connection", R"([{"name": "api_key", "label": "API key", "kind": "secret", "required": true, "help": "h"},
                          {"name": "email", "label": "Account email", "kind": "secret", "required": true, "help": "h"},
                          {"name": "user", "label": "User", "kind": "text", "required": true, "help": "h"},
                          {"name": "password", "label": "Password", "kind": "secret", "required": true, "help": "h"}])"},
      {"/auth", R"({"fields": [{"field": "api_key", "in": "query", "name": "key"},
                              ["header", "email", "X-Email", "mail "],
                              {"in": "basic", "username": "user", "password": "password"}]})"},
      {"/test", R"({"verb": "POST", "path": "/check"})"},
  }));
  ASSERT_TRUE(read.ok()) << shown(read.error());
  EXPECT_EQ(read->catalog.credential, credential_code::kFields);
  // The placements must come out in file order whichever spelling was used. A missing prefix
  // becomes empty text, and `mail ` keeps its trailing space. For basic, the second and third
  // slots hold the user name field and the password field instead of a field and the name it is
  // sent under.
  ProviderAuth expected{ProviderAuth::Fields{"sample_2",
                                             {{AuthPlacement::Kind::query, "api_key", "key", ""},
                                              {AuthPlacement::Kind::header, "email", "X-Email", "mail "},
                                              {AuthPlacement::Kind::basic, "user", "password", ""}}}};
  // Auth is declared once for the provider, and each method must carry an equal copy, including
  // the provider id at its head.
  for (const IntegrationMethod& method : read->catalog.methods) EXPECT_EQ(method.auth, expected);
}

// A plain text substitution. It can write the same key twice, which an edit addressed by pointer
// cannot express.
struct Replace {
  std::string_view from;
  std::string_view to;
};

std::string replaced(std::initializer_list<Replace> replacements) {
  std::string text(kSample);
  // Replaces the first match and applies the list in order, so a later entry sees the result of an
  // earlier one. `from` must occur in the text, or replace throws std::out_of_range. The rest of
  // the sample keeps its layout, which the expected line and column numbers depend on.
  for (const Replace& r : replacements) text.replace(text.find(r.from), r.from.size(), r.to);
  return text;
}

// Puts an empty `inputs` in front of the real one on the same line, so the line count stays as it
// was. The fault expected is about the repetition itself, not about either list.
constexpr Replace kInputsTwice{R"("inputs": [{"key": "team")", R"("inputs": [], "inputs": [{"key": "team")"};

TEST(ReadConnectorFile, TheSecondReadingReportsWhereTheTextIsWrong) {
  // These faults point at `/` and give the place in the message instead. The numbers depend on the
  // layout of the sample, so adding or removing a line above these members means updating them
  // here.
  const FaultCase cases[] = {
      {"inputs twice", replaced({kInputsTwice}), "/",
       "duplicate field `inputs` at line 48 column 31"},
      {"example twice", replaced({{R"("example": {"email")", R"("example": 1, "example": {"email")"}}), "/",
       "duplicate field `example` at line 36 column 32"},
  };
  expect_faults(cases);
}

// When a file breaks several rules, the pass that runs first decides the fault.
TEST(ReadConnectorFile, ThePassOrderDecidesWhichFaultIsReported) {
  // Each case breaks two rules and expects the fault of the earlier pass. Taken together they give
  // this order: declaration part, provider id, the rest of the catalog, second reading and example
  // shapes, version, base URL. Cases that need a repeated key use text replacement, and the others
  // use edits by pointer.
  const FaultCase cases[] = {
      {"declaration part before provider id", edited({{"/provider", R"("Bad")"}, {"/title", "1"}}), "/",
       "unknown field `title`, expected one of `$schema`, `format`, `provider`, `version`, `tier`, `base_url`, "
       "`auth`, `resend`, `note`, `draft`, `outputs`, `miss`, `errors`, `pages`, `methods`, `tombstones`, "
       "`headers`, `test`"},
      {"provider id before catalog reader", edited({{"/provider", R"("Bad")"}, {"/name", "5"}}), "/provider",
       "lowercase letters, digits and `_`, starting with a letter"},
      {"catalog before second reading", replaced({{R"("timeout_ms": 90000)", R"("timeout_ms": 0)"}, kInputsTwice}),
       "/timeout_ms", "from 1 to 300000"},
      {"example shape before version", edited({{"/version", "0"}, {"/methods/0/inputs/1/example", R"("{}")"}}),
       "/methods/0/inputs/1/example", "the exact JSON text of an array"},
      {"second reading before version", replaced({{R"("version": 3)", R"("version": 0)"}, kInputsTwice}), "/",
       "duplicate field `inputs` at line 48 column 31"},
      {"version before base url", edited({{"/version", "0"}, {"/base_url", R"("http://x")"}}), "/version",
       "starts at 1"},
  };
  expect_faults(cases);
}

}  // namespace
}  // namespace korvela::catalog

// Connection values checked against declared connection fields, and stored
// connection records read and written through that check: fixture entries for
// the rules, the installed catalog for its two providers with connections.
#include "korvela-connector-kit/src/integration/connection_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/tests/error_texts.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using catalog::ProviderCatalogEntry;
using model::ConnectionFile;
using model::ConnectionKindFile;
using platform::secret::SecretString;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Values = std::vector<ConnectionValue>;
using Kind = ConnectionKindFile::Variant;
namespace code = catalog::credential_code;

// Runs connection values through check_connection_fields and through the functions that write and
// read stored records. The rule tests build small entries with field and entry_of and mostly hand
// a list of cases to check_cases, which compares the accepted pairs or the exact error, so the
// order in which the rules apply is fixed too. The later tests load the installed catalog and use
// the real declarations of its providers. The last one checks that errors don't carry the values
// that caused them.
ConnectionFile field(std::string name, std::string label, Kind kind, bool required,
                     std::vector<std::string> hosts = {}) {
  return ConnectionFile{std::move(name), std::move(label), ConnectionKindFile{kind, std::move(hosts)}, required, ""};
}

// Sets only what the check needs and leaves the rest of the entry at its defaults. The id matters
// in the record length test, which parses its record back for the provider "fixture".
ProviderCatalogEntry entry_of(std::uint8_t credential, std::vector<ConnectionFile> connection) {
  ProviderCatalogEntry entry;
  entry.id = catalog::SharedText("fixture");
  entry.credential = credential;
  entry.connection = std::move(connection);
  return entry;
}

// Copies the values out of their secret wrapper so that they can be compared with plain strings.
// The pairs come in the order of the checked fields, which is name order whatever order the values
// were given in.
Pairs pairs_of(const ConnectionFields& fields) {
  Pairs pairs;
  for (const auto& [name, value] : fields) pairs.emplace_back(name, std::string(value.view()));
  return pairs;
}

// The optional pairs choose the check: when they are set, the error isn't looked at, and its
// default only fills the slot. A refused case has to name its error.
struct Case {
  std::string_view what;
  Values values;
  ConnectionOrigin origin;
  std::optional<Pairs> accepted;  // none: `error`
  IntegrationError error = IntegrationError::bad_value("");
};

// A case with the wrong outcome, accepted instead of refused or the reverse, leaves the function,
// and the cases after it don't run. A wrong value or a wrong error is recorded and the loop goes
// on.
void check_cases(const ProviderCatalogEntry& entry, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto checked = check_connection_fields(entry, c.values, c.origin);
    if (c.accepted) {
      ASSERT_TRUE(checked.ok()) << "error kind " << int(checked.error().kind_number());
      EXPECT_EQ(pairs_of(*checked), *c.accepted);
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

constexpr auto kNew = ConnectionOrigin::new_record;
constexpr auto kStored = ConnectionOrigin::stored_record;
// The error for faults of the connection as a whole: an undeclared or repeated name, a record that
// is too long or for another provider, a part that the credential kind misses. Faults of one field
// carry its label instead.
const IntegrationError kConnectionError = IntegrationError::bad_value("connection");

// A provider of several fields, one of each kind, two of them required.
ProviderCatalogEntry fields_entry() {
  // This credential code adds no need of its own in these cases, so the field rules alone decide.
  // Only "site" has host patterns, one with a wildcard and one exact.
  return entry_of(code::kFields, {
                                     field("api_key", "API key", Kind::secret, true),
                                     field("email", "Account email", Kind::text, true),
                                     field("region", "Region", Kind::text, false),
                                     field("site", "Site", Kind::url, false, {"*.example.com", "exact.example.org"}),
                                 });
}

// The cases fix two passes: first the pairs in the order given, then the required fields in
// declared order. An undeclared "note" ahead of a bad key gives the connection error, and a lone
// key with a tab gives a bad value although the email is missing as well.
TEST(ConnectionFields, TakesThePairsInOrderThenTheRequiredFields) {
  // The limit is inclusive and counts bytes: this value passes, and the case with one more "k" is
  // refused.
  const std::string longest(kMaxConnectionValueBytes, 'k');
  // The escapes are UTF-8. \xc2\x85 is U+0085, which counts as blank although it is a control
  // character, so blankness has to be judged first. A blank value is dropped before names are
  // compared, hence a blank "api_key" followed by a real one is no repetition. \xc2\xa0 is a
  // no-break space, kept because the value isn't wholly blank. \xc2\x9b is the control character
  // U+009B, and \xff can't occur in UTF-8.
  check_cases(
      fields_entry(),
      {
          {"two values", {{"api_key", "k"}, {"email", "e"}}, kNew, Pairs{{"api_key", "k"}, {"email", "e"}}},
          {"in name order, untrimmed",
           {{"email", " e\xc2\xa0"}, {"api_key", "k"}},
           kNew,
           Pairs{{"api_key", "k"}, {"email", " e\xc2\xa0"}}},
          {"a blank value is not given", {{"api_key", " "}, {"api_key", "k"}, {"email", "e"}, {"region", "\xc2\x85"}},
           kNew, Pairs{{"api_key", "k"}, {"email", "e"}}},
          {"the longest value", {{"api_key", longest}, {"email", "e"}}, kNew, Pairs{{"api_key", longest}, {"email", "e"}}},
          {"an undeclared name", {{"api_key", "k"}, {"email", "e"}, {"note", "x"}}, kNew, std::nullopt, kConnectionError},
          {"a name in another case", {{"API_KEY", "k"}, {"email", "e"}}, kNew, std::nullopt, kConnectionError},
          {"a name twice", {{"api_key", "k"}, {"api_key", "k"}, {"email", "e"}}, kNew, std::nullopt, kConnectionError},
          {"pairs in order", {{"note", "x"}, {"api_key", "a\tb"}}, kNew, std::nullopt, kConnectionError},
          {"values before the required fields", {{"api_key", "a\tb"}}, kNew, std::nullopt,
           IntegrationError::bad_value("API key")},
          {"too long", {{"api_key", longest + "k"}, {"email", "e"}}, kNew, std::nullopt,
           IntegrationError::bad_value("API key")},
          {"a control character", {{"api_key", "k"}, {"email", "e\xc2\x9b"}}, kNew, std::nullopt,
           IntegrationError::bad_value("Account email")},
          {"not UTF-8", {{"api_key", "k\xff"}, {"email", "e"}}, kNew, std::nullopt,
           IntegrationError::bad_value("API key")},
          {"blank only", {{"api_key", "   "}, {"email", "e"}}, kNew, std::nullopt,
           IntegrationError::missing_value("API key")},
          {"the first required field in declared order", {{"region", "r"}}, kNew, std::nullopt,
           IntegrationError::missing_value("API key")},
          {"the second", {{"api_key", "k"}}, kStored, std::nullopt, IntegrationError::missing_value("Account email")},
      });
}

TEST(ConnectionFields, JudgesNewInstanceUrlsByTheirHostPatterns) {
  const Values required = {{"api_key", "k"}, {"email", "e"}};
  struct UrlCase {
    std::string url;
    ConnectionOrigin origin;
    std::optional<std::string> stored;  // none: BadValue "Site"
  };
  // 443 is the default HTTPS port, yet ":0443" is refused in a new record and merely dropped from
  // a stored one. The scheme is held to in both: plain http fails for a stored record too.
  const UrlCase cases[] = {
      {" https://A.B.Example.com./x ", kNew, "https://a.b.example.com"},
      {"https://b.example.com", kNew, "https://b.example.com"},
      {"https://example.com", kNew, std::nullopt},
      {"https://badexample.com", kNew, std::nullopt},
      {"https://exact.example.org", kNew, "https://exact.example.org"},
      {"https://sub.exact.example.org", kNew, std::nullopt},
      {"https://a.example.com:8443", kNew, std::nullopt},
      {"https://a.example.com:0443", kNew, std::nullopt},
      {"https://8.8.8.8", kNew, std::nullopt},
      // A stored record was judged when it was new: only its URL is checked again.
      {"https://other.example.net", kStored, "https://other.example.net"},
      {"https://a.example.com:0443", kStored, "https://a.example.com"},
      {"https://8.8.8.8", kStored, "https://8.8.8.8"},
      {"http://a.example.com", kStored, std::nullopt},
  };
  const ProviderCatalogEntry entry = fields_entry();
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    // The two required values are valid, so the URL is the only thing that can decide the case.
    Values values = required;
    values.push_back({"site", c.url});
    auto checked = check_connection_fields(entry, values, c.origin);
    if (c.stored) {
      ASSERT_TRUE(checked.ok());
      EXPECT_EQ(checked->at("site").view(), *c.stored);
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), IntegrationError::bad_value("Site"));
    }
  }

  // "*" alone takes every host; no pattern at all as well.
  for (std::vector<std::string> hosts : {std::vector<std::string>{"*"}, std::vector<std::string>{}}) {
    const ProviderCatalogEntry open = entry_of(code::kFields, {field("site", "Site", Kind::url, true, hosts)});
    const Values values = {{"site", "https://any.example.net"}};
    EXPECT_TRUE(check_connection_fields(open, values, kNew).ok());
  }
}

// The wording of an error shows which stage refused. The field checks use the declared label, such
// as "Instance URL", while the checks of the credential kind answer "connection", "instance url"
// or "oauth credential".
TEST(ConnectionFields, EndsWithTheNeedsOfTheCredentialKind) {
  // An instance URL and a token; fixtures may leave them optional or give the URL
  // as text, which the needs of the kind then catch.
  const ProviderCatalogEntry token = entry_of(code::kInstanceUrlToken, {
                                                                           field("instance_url", "Instance URL", Kind::url, false),
                                                                           field("api_token", "API token", Kind::secret, false),
                                                                       });
  const ProviderCatalogEntry text_url = entry_of(code::kInstanceUrlToken, {
                                                                              field("instance_url", "Instance URL", Kind::text, true),
                                                                              field("api_token", "API token", Kind::secret, true),
                                                                          });
  // The fields are optional here, so leaving one out gets past the required-field pass and fails
  // only at the kind's own check, with the general error. In the accepted case the token comes
  // first, by name, although the URL is declared and given first.
  check_cases(token, {
                         {"both", {{"instance_url", "https://i.example.com/x"}, {"api_token", "t"}}, kNew,
                          Pairs{{"api_token", "t"}, {"instance_url", "https://i.example.com"}}},
                         {"no instance URL", {{"api_token", "t"}}, kNew, std::nullopt, kConnectionError},
                         {"no token", {{"instance_url", "https://i.example.com"}}, kNew, std::nullopt, kConnectionError},
                     });
  // Declared as text, the http address passes the field check, which would have refused it for a
  // URL field. The kind's check still catches it, for a stored record as well.
  check_cases(text_url, {{"a text that is no instance URL",
                          {{"instance_url", "http://i.example.com"}, {"api_token", "t"}},
                          kStored,
                          std::nullopt,
                          IntegrationError::bad_value("instance url")}});

  const ProviderCatalogEntry oauth = entry_of(code::kInstanceUrlKeySecret, {
                                                                               field("instance_url", "Instance URL", Kind::url, true),
                                                                               field("client_id", "Client id", Kind::text, true),
                                                                               field("client_secret", "Client secret", Kind::secret, false),
                                                                           });
  // "i:d" is valid text for its field; it is refused only when the id and the secret are judged
  // together. The secret is an optional field, so its absence also surfaces only at this stage.
  check_cases(oauth, {
                         {"all three",
                          {{"instance_url", "https://o.example.com"}, {"client_id", "id"}, {"client_secret", "s"}},
                          kNew,
                          Pairs{{"client_id", "id"}, {"client_secret", "s"}, {"instance_url", "https://o.example.com"}}},
                         {"a client id with a colon",
                          {{"instance_url", "https://o.example.com"}, {"client_id", "i:d"}, {"client_secret", "s"}},
                          kNew,
                          std::nullopt,
                          IntegrationError::bad_value("oauth credential")},
                         {"no secret", {{"instance_url", "https://o.example.com"}, {"client_id", "id"}}, kNew,
                          std::nullopt, kConnectionError},
                     });

  // Codes that take no connection fail once the values have passed, and only then.
  const std::vector<ConnectionFile> one = {field("api_key", "API key", Kind::secret, true)};
  for (std::uint8_t credential : {code::kApiKey, code::kBuiltInEntry, std::uint8_t{5}}) {
    SCOPED_TRACE(int(credential));
    // "a\tb" is reported under the field's label, which shows that the refusal of the credential
    // code waits until the values have passed.
    check_cases(entry_of(credential, one),
                {
                    {"passed", {{"api_key", "k"}}, kNew, std::nullopt, IntegrationError::bad_value("provider takes no connection")},
                    {"refused", {{"api_key", "a\tb"}}, kNew, std::nullopt, IntegrationError::bad_value("API key")},
                });
  }
}

// With no declared fields the check ends before the pairs. Otherwise the undeclared "note" would
// give the connection error. The credential code makes no difference, and writing a record gives
// the same answer as checking.
TEST(ConnectionFields, AProviderWithoutFieldsLooksAtNoPair) {
  for (std::uint8_t credential : {code::kFields, code::kInstanceUrlToken, code::kApiKey}) {
    const ProviderCatalogEntry entry = entry_of(credential, {});
    const Values values = {{"note", "x"}, {"api_key", "a\tb"}};
    EXPECT_EQ(check_connection_fields(entry, values, kNew).error(),
              IntegrationError::bad_value("provider takes no connection"));
    EXPECT_EQ(write_stored_connection(entry, values).error(),
              IntegrationError::bad_value("provider takes no connection"));
  }
}

// The limit on the whole record comes on top of the limit on each value: five values can each be
// short enough and still make a record that is too long.
TEST(StoredConnectionWriting, RefusesARecordLongerThan4096Bytes) {
  std::vector<ConnectionFile> connection;
  for (char c = 'a'; c <= 'e'; ++c) connection.push_back(field(std::string(1, c), "Field", Kind::secret, true));
  const ProviderCatalogEntry entry = entry_of(code::kFields, connection);
  // Five values, the last padded so that the record is exactly 4096 bytes.
  const std::string full(kMaxConnectionValueBytes, 'x');
  // Three full values bring the record near its limit and leave less than one full value for the
  // padding. The fields are required, so "d" and "e" hold one byte rather than a blank.
  Values values = {{"a", full}, {"b", full}, {"c", full}, {"d", "x"}, {"e", "x"}};
  const std::size_t base = write_stored_connection(entry, values)->size();
  // The base already counts the one byte in "e", which the padding replaces, hence the + 1. With a
  // base of 3200 the padding is 4096 - 3200 + 1 = 897 bytes, and 3199 + 897 = 4096. This works
  // because each "x" takes one byte in the JSON text.
  const std::string last(kMaxRecordBytes - base + 1, 'x');
  values[4].value = last;
  auto exact = write_stored_connection(entry, values);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->size(), kMaxRecordBytes);
  // The longest record that can be written must also be readable, so both sides have to keep the
  // same limit.
  EXPECT_TRUE(parse_stored_connection("fixture", exact->view()).ok());

  const std::string longer = last + "x";
  values[4].value = longer;
  // The general error rather than the label "Field" shows that the record was too long, not the
  // value.
  EXPECT_EQ(write_stored_connection(entry, values).error(), kConnectionError);
}

// With the built-in catalog installed: emailbison and adyntel declare connections.
class InstalledConnections : public ::testing::Test {
 protected:
  // Runs before each test, unlike a suite setup, so when the tests share a process the load has to
  // succeed again with a catalog already installed.
  void SetUp() override { ASSERT_TRUE(load_connector_catalog().ok()); }
};

// The exact bytes expected of the writer: no spaces between members, fields in name order, the URL
// cut to its origin, and the spaces around the token kept. A change to the writer's member order
// or spacing breaks the comparison.
constexpr std::string_view kEmailbisonRecord =
    R"({"v":2,"provider":"emailbison","fields":{"api_token":" tok ","instance_url":"https://bison.example.com"}})";

// Equal connections must give equal text, so both orders are compared with one record. Reading it
// back must return the token with its spaces, which shows that neither direction trims it.
TEST_F(InstalledConnections, WritesEmailbisonInOneFormWhateverThePairOrder) {
  const Values orders[] = {
      {{"instance_url", "https://Bison.Example.com/path"}, {"api_token", " tok "}},
      {{"api_token", " tok "}, {"instance_url", "https://Bison.Example.com/path"}},
  };
  for (const Values& values : orders) {
    auto written = write_stored_connection("emailbison", values);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written->view(), kEmailbisonRecord);
  }
  auto read = read_stored_connection("emailbison", kEmailbisonRecord, kStored);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(pairs_of(*read), (Pairs{{"api_token", " tok "}, {"instance_url", "https://bison.example.com"}}));
}

// The labels come from the installed declarations, so renaming one there changes these errors. The
// table varies only the token next to a valid URL, which leaves the token as the sole cause of
// each failure.
TEST_F(InstalledConnections, ChecksValuesByTheDeclaredLabels) {
  const std::string url = "https://bison.example.com";
  const std::string too_long(kMaxConnectionValueBytes + 1, 't');
  struct Failure {
    std::string token;
    IntegrationError error;
  };
  const Failure failures[] = {
      {too_long, IntegrationError::bad_value("API token")},
      {"t\tok", IntegrationError::bad_value("API token")},
      {"    ", IntegrationError::missing_value("API token")},
  };
  for (const Failure& f : failures) {
    // The trace is cut to 20 bytes to keep the overlong token out of the test output.
    SCOPED_TRACE(f.token.substr(0, 20));
    const Values values = {{"instance_url", url}, {"api_token", f.token}};
    EXPECT_EQ(write_stored_connection("emailbison", values).error(), f.error);
  }
  const Values bad_url = {{"instance_url", "https://bison.example.com:8443"}, {"api_token", "t"}};
  EXPECT_EQ(write_stored_connection("emailbison", bad_url).error(), IntegrationError::bad_value("Instance URL"));
  // The email is valid but the other required field is absent, so the error names the missing
  // field and not the one given.
  const Values adyntel = {{"email", "E"}};
  EXPECT_EQ(write_stored_connection("adyntel", adyntel).error(), IntegrationError::missing_value("API key"));
}

// A stored record is judged by the declarations as they are now: it must name the provider asked
// for, hold only declared fields, have the required ones and still pass the value checks.
TEST_F(InstalledConnections, ReadsARecordOnlyForItsProviderAndCurrentFields) {
  constexpr std::string_view adyntel = R"({"v":2,"provider":"adyntel","fields":{"api_key":"K","email":"E"}})";
  auto read = read_stored_connection("adyntel", adyntel, kStored);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(pairs_of(*read), (Pairs{{"api_key", "K"}, {"email", "E"}}));

  struct Case {
    std::string_view provider;
    std::string_view text;
    IntegrationError error;
  };
  const Case cases[] = {
      {"emailbison", adyntel, kConnectionError},
      {"emailbison",
       R"({"v":2,"provider":"emailbison","fields":{"api_token":"t","instance_url":"https://b.example.com","note":"x"}})",
       kConnectionError},
      {"emailbison", R"({"v":2,"provider":"emailbison","fields":{"instance_url":"https://b.example.com"}})",
       IntegrationError::missing_value("API token")},
      {"emailbison", R"({"v":2,"provider":"emailbison","fields":{"api_token":"t","instance_url":"https://10.0.0.1"}})",
       IntegrationError::bad_value("Instance URL")},
      {"serper", R"({"v":2,"provider":"serper","fields":{"api_key":"K"}})",
       IntegrationError::bad_value("provider takes no connection")},
      {"korvela", R"({"v":2,"provider":"korvela","fields":{}})",
       IntegrationError::bad_value("provider takes no connection")},
      {"nobody", R"({"v":2,"provider":"nobody","fields":{}})",
       IntegrationError::bad_value("provider takes no connection")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_stored_connection(c.provider, c.text, kStored).error(), c.error);
  }
}

// The marker is put wherever a refused value could slip into an error: the host of a URL, a token,
// a field name and the text of a stored record.
TEST_F(InstalledConnections, NoErrorHoldsAValue) {
  constexpr std::string_view kMarker = "MARKER-5ec7";
  const std::string marked = std::string(kMarker);
  const std::string url_of_marker = "https://" + marked;
  const std::string with_tab = marked + "\t";
  const std::string too_long = marked + std::string(1024, 'x');
  const std::string url_with_port = "https://" + marked + ".example.com:1";
  // Each list is refused for a different reason: the URL itself, a control character, the length,
  // an undeclared name, and a port. The name in the fourth list is marked as well, because names
  // that come from the caller must stay out of errors too.
  const std::vector<Values> refused = {
      {{"instance_url", url_of_marker}, {"api_token", marked}},
      {{"instance_url", "https://bison.example.com"}, {"api_token", with_tab}},
      {{"instance_url", "https://bison.example.com"}, {"api_token", too_long}},
      {{"instance_url", "https://bison.example.com"}, {marked, marked}},
      {{"instance_url", url_with_port}, {"api_token", "t"}},
  };
  for (const Values& values : refused) {
    auto written = write_stored_connection("emailbison", values);
    // The refusal is asserted first, since only a failed result has an error to search.
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(testing::error_mentions(written.error(), kMarker));
  }
  // Repeats the undeclared name on the reading side, with the marker as both name and value inside
  // otherwise well-formed JSON, so the refusal comes from the field check and not from parsing.
  const std::string record = R"({"v":2,"provider":"emailbison","fields":{")" + marked + R"(":")" + marked + R"("}})";
  auto read = read_stored_connection("emailbison", record, kStored);
  ASSERT_FALSE(read.ok());
  EXPECT_FALSE(testing::error_mentions(read.error(), kMarker));
}

}  // namespace
}  // namespace korvela::kit

/*
 * Tests how a connection profile comes into being and how its credentials change afterwards. The
 * text of a profile is read from JSON, then loading checks it against a clock, and exchanging its
 * bootstrap code at a fake gateway yields the bearer token. Last comes the override, state shared
 * by a profile and its copies, through which a newer address and token reach holders of older
 * copies. The tests pin the order of the checks as well as their results, since the order decides
 * which error a caller sees.
 */
#include "korvela-agent-mcp/src/lib/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "korvela-agent-mcp/src/lib/profile_reader.h"
#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/printers.h"
#include "korvela-agent-mcp/testing/profile_file.h"

namespace korvela::agent {
namespace {

using testing::FakeClock;
using testing::FakeGateway;
using testing::ProfileFields;
using testing::ProfileFile;
using testing::Reply;
using ::testing::StartsWith;

// The array form has no keys, so position gives the meaning: address, bearer token, bootstrap
// code, workspace, session, expiry. The brackets are left off so that tests can append further
// elements before closing the array.
constexpr std::string_view kSix =
    R"("http://127.0.0.1:9","tok","code","ws","sess",1800000000)";

// Keys may come in another order and unknown ones are skipped, whatever their value. The two
// secrets may be absent and then read as empty; it is load_profile() that insists on a bootstrap
// code.
TEST(ProfileDocument, ReadsObjectAndArrayForms) {
  struct Case {
    std::string text;
    std::string bearer_token;
    std::string bootstrap_code;
  };
  const Case cases[] = {
      {R"({"gateway_url":"http://127.0.0.1:9","bearer_token":"tok","bootstrap_code":"code",
           "workspace_id":"ws","session_id":"sess","expires_at_unix_seconds":1800000000})",
       "tok", "code"},
      {R"({"expires_at_unix_seconds":1800000000,"session_id":"sess","comment":{"any":[null]},
           "workspace_id":"ws","bootstrap_code":"code","gateway_url":"http://127.0.0.1:9",
           "bearer_token":"tok","note":null})",
       "tok", "code"},
      {"[" + std::string(kSix) + "]", "tok", "code"},
      {R"({"gateway_url":"http://127.0.0.1:9","workspace_id":"ws","session_id":"sess",
           "expires_at_unix_seconds":1800000000})",
       "", ""},
      {"  \r\n[" + std::string(kSix) + "]\n\t ", "tok", "code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = read_profile_document(c.text);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(read->gateway_url, "http://127.0.0.1:9");
    EXPECT_EQ(read->bearer_token.view(), c.bearer_token);
    EXPECT_EQ(read->bootstrap_code.view(), c.bootstrap_code);
    EXPECT_EQ(read->workspace_id, "ws");
    EXPECT_EQ(read->session_id, "sess");
    EXPECT_EQ(read->expires_at_unix_seconds, 1800000000u);
    // The document doesn't supply the path; load_profile() fills it in.
    EXPECT_EQ(read->profile_path, "");
  }
}

// An array must have exactly six elements, and surplus ones are counted to the end: six plus three
// gives "invalid length 9". For objects the first missing required field is named, so a lone
// bearer_token leads to a complaint about gateway_url. An optional field may be absent but not
// null.
TEST(ProfileDocument, RefusesMalformedDocuments) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Lacks just the expiry among the required fields, so a case can add a good or bad one, or leave
  // it out. The expiry must be written as a plain unsigned integer: -0, 1.5 and 1e3 are refused,
  // and so is 18446744073709551616, one more than 64 bits hold.
  const std::string head = R"("gateway_url":"http://127.0.0.1:9","workspace_id":"ws","session_id":"s")";
  const Case cases[] = {
      {R"(["http://127.0.0.1:9"])",
       "invalid length 1, expected struct AgentConnectionProfile with 6 elements"},
      {R"(["http://127.0.0.1:9","",""])",
       "invalid length 3, expected struct AgentConnectionProfile with 6 elements"},
      {"[" + std::string(kSix) + ",7]", "invalid length 7, expected fewer elements in array"},
      {"[" + std::string(kSix) + R"(,7,[1,{}],"x"])", "invalid length 9, expected fewer elements in array"},
      {"[]", "invalid length 0, expected struct AgentConnectionProfile with 6 elements"},
      {R"({"bearer_token":"t"})", "missing field `gateway_url`"},
      {R"({"gateway_url":"u","expires_at_unix_seconds":1})", "missing field `workspace_id`"},
      {"{" + head + "}", "missing field `expires_at_unix_seconds`"},
      {"{" + head + R"(,"session_id":"again","expires_at_unix_seconds":1})",
       "duplicate field `session_id`"},
      {"{" + head + R"(,"expires_at_unix_seconds":1,"bearer_token":null})",
       "invalid type: null, expected a string"},
      {"{" + head + R"(,"expires_at_unix_seconds":"1"})", "invalid type: string, expected u64"},
      {"{" + head + R"(,"expires_at_unix_seconds":-1})", "invalid value: number -1, expected u64"},
      {"{" + head + R"(,"expires_at_unix_seconds":-0})", "invalid value: number -0, expected u64"},
      {"{" + head + R"(,"expires_at_unix_seconds":1.5})", "invalid value: number 1.5, expected u64"},
      {"{" + head + R"(,"expires_at_unix_seconds":1e3})", "invalid value: number 1e3, expected u64"},
      {"{" + head + R"(,"expires_at_unix_seconds":18446744073709551616})",
       "invalid value: number 18446744073709551616, expected u64"},
      {R"("profile")", "invalid type: string, expected struct AgentConnectionProfile"},
      {"null", "invalid type: null, expected struct AgentConnectionProfile"},
      {"[" + std::string(kSix) + "] x", "trailing characters"},
      {"", "EOF while parsing a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = read_profile_document(c.text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().origin(), ErrorOrigin::json_reader);
    // The line and column that follow aren't compared, but requiring " at line " right after the
    // message makes sure that the message ends there.
    EXPECT_THAT(read.error().text(), StartsWith(c.message + " at line "));
  }
}

// This is 2^64 - 1, which a double can't hold exactly, so the number must be read as an integer
// all the way. The empty strings pass because reading doesn't judge completeness.
TEST(ProfileDocument, TakesTheLargestExpiry) {
  auto read = read_profile_document(
      R"(["u","","","w","s",18446744073709551615])");
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(read->expires_at_unix_seconds, 18446744073709551615u);
}

constexpr std::uint64_t kNow = 1'700'000'000;

ProfileFields fields_with_url(std::string url) {
  ProfileFields fields;
  fields.gateway_url = std::move(url);
  return fields;
}

// Where several things are wrong the earliest check decides: expiry first, then missing or
// unsendable texts, then the address.
TEST(LoadProfile, ChecksExpiryThenCompletenessThenAddress) {
  struct Case {
    std::string name;
    ProfileFields fields;
    std::optional<IoErrorKind> kind;  // none: loads
    std::string text;
  };
  // Starts from a profile that loads, with one second left, and lets the case spoil it, so a
  // refusal comes from the change named in that case.
  const auto with = [](auto change) {
    ProfileFields f;
    f.gateway_url = "http://127.0.0.1:8080";
    f.expires_at_unix_seconds = kNow + 1;
    change(f);
    return f;
  };
  // The expiry must be later than the clock: kNow + 1 loads and kNow is already expired. Texts
  // that go into request headers may hold no control characters, as a CR LF would end the header
  // line and start another. The workspace id isn't sent and may hold a newline. The NUL case
  // passes its length of 2, without which the string would stop before the NUL.
  const Case cases[] = {
      {"valid one second before expiry", with([](ProfileFields&) {}), std::nullopt, ""},
      {"expires this second", with([](ProfileFields& f) { f.expires_at_unix_seconds = kNow; }),
       IoErrorKind::permission_denied, "expired"},
      {"expired and incomplete", with([](ProfileFields& f) {
         // All three fields would be refused on their own; the answer "expired" shows that the
         // clock is asked first.
         f.expires_at_unix_seconds = 0;
         f.workspace_id = "";
         f.gateway_url = "https://x";
       }),
       IoErrorKind::permission_denied, "expired"},
      {"no workspace", with([](ProfileFields& f) { f.workspace_id = ""; }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"no session", with([](ProfileFields& f) { f.session_id = ""; }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"no bootstrap code", with([](ProfileFields& f) { f.bootstrap_code = ""; }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"incomplete before bad address", with([](ProfileFields& f) {
         // The missing session id is reported and not the bad host, so completeness is checked
         // before the address.
         f.session_id = "";
         f.gateway_url = "http://localhost:1";
       }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"CR LF in the bearer token", with([](ProfileFields& f) { f.bearer_token = "a\r\nX-Evil: 1"; }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"tab in the bootstrap code", with([](ProfileFields& f) { f.bootstrap_code = "a\tb"; }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"DEL in the session id", with([](ProfileFields& f) { f.session_id = "s\x7f"; }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"NUL in the session id", with([](ProfileFields& f) { f.session_id = std::string("s\0", 2); }),
       IoErrorKind::invalid_input, "invalid profile"},
      {"non-ASCII texts are fine", with([](ProfileFields& f) {
         // Bytes from 0x80 up belong to UTF-8 characters and aren't control characters, although
         // DEL, 0x7F, is.
         f.bearer_token = "t\xc3\xa9";
         f.session_id = "\xe2\x82\xac";
       }),
       std::nullopt, ""},
      {"control character in the workspace id is never sent",
       with([](ProfileFields& f) { f.workspace_id = "w\n"; }), std::nullopt, ""},
      {"slash after the port", with([](ProfileFields& f) { f.gateway_url = "http://127.0.0.1:8080/"; }),
       IoErrorKind::invalid_input, "invalid host"},
      {"https", with([](ProfileFields& f) { f.gateway_url = "https://127.0.0.1:8080"; }),
       IoErrorKind::invalid_input, "invalid url"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileFile file(c.fields);
    FakeClock clock(kNow);
    auto loaded = load_profile(file.path(), clock);
    if (!c.kind) {
      ASSERT_TRUE(loaded) << loaded.error().text();
      EXPECT_EQ(loaded->profile_path, file.path());
      EXPECT_EQ(loaded->bootstrap_code.view(), c.fields.bootstrap_code);
      continue;
    }
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), AgentError::io(*c.kind, c.text));
  }
}

// Failures of the file, the JSON reader, the address parser and the clock keep their own kind or
// origin instead of being turned into "invalid profile".
TEST(LoadProfile, PassesOtherFailuresThrough) {
  FakeClock clock(kNow);
  const ProfileFile valid(fields_with_url("http://127.0.0.1:1"));

  auto missing = load_profile(valid.path() + ".absent", clock);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().io_kind(), IoErrorKind::not_found);

  const ProfileFile not_json("{");
  auto unreadable = load_profile(not_json.path(), clock);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().origin(), ErrorOrigin::json_reader);

  const ProfileFile no_port(fields_with_url("http://127.0.0.1:"));
  auto bad_address = load_profile(no_port.path(), clock);
  ASSERT_FALSE(bad_address);
  EXPECT_EQ(bad_address.error().origin(), ErrorOrigin::address_parser);

  // With no time set the clock reports a failure, and loading must stop there, since expiry can't
  // be judged without the time.
  clock.set_unix_seconds(std::nullopt);
  auto before_epoch = load_profile(valid.path(), clock);
  ASSERT_FALSE(before_epoch);
  EXPECT_EQ(before_epoch.error().origin(), ErrorOrigin::clock);
}

// Sets both an old token and a code with different texts, so that the recorded Authorization
// header shows which of them was sent.
AgentConnectionProfile profile_for(const FakeGateway& gateway) {
  AgentConnectionProfile profile;
  profile.gateway_url = gateway.url();
  profile.bearer_token = SecretString("old-token");
  profile.bootstrap_code = SecretString("the-code");
  profile.workspace_id = "ws";
  profile.session_id = "sess";
  profile.expires_at_unix_seconds = testing::kFarFuture;
  return profile;
}

// The exchange authenticates with the bootstrap code in place of the bearer token and sends an
// empty object. Other keys in the answer are ignored.
TEST(ExchangeBootstrapCode, SendsTheCodeOnceAndTakesTheIssuedToken) {
  FakeGateway gateway;
  gateway.push(Reply::json(200, R"({"bearer_token":"issued","other":1})"));
  auto exchanged = exchange_bootstrap_code(profile_for(gateway));
  ASSERT_TRUE(exchanged) << exchanged.error().text();
  EXPECT_EQ(exchanged->bearer_token.view(), "issued");
  // The code is cleared once it has been exchanged, so the returned profile can't present it a
  // second time.
  EXPECT_TRUE(exchanged->bootstrap_code.empty());

  const auto requests = gateway.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path(), "/v1/agent-tools/exchange");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer the-code");
  EXPECT_EQ(requests[0].header("X-Korvela-Agent-Session"), "sess");
  EXPECT_EQ(requests[0].body(), "{}");
}

// A token is taken from status 200 alone, and it must be a non-empty string without control
// characters; 201 with a good token is refused. The empty body reads as {} and so has no token.
// The backslash sequences are JSON escapes, which turn into real control characters when the body
// is read.
TEST(ExchangeBootstrapCode, RefusesEveryOtherAnswer) {
  struct Case {
    std::uint16_t status;
    std::string body;
  };
  const Case cases[] = {
      {200, R"({"bearer_token":""})"},
      {200, R"({"bearer_token":7})"},
      {200, R"({"bearer_token":null})"},
      {200, R"({"token":"t"})"},
      {200, ""},
      {200, R"(["bearer_token"])"},
      {201, R"({"bearer_token":"t"})"},
      {403, R"({"bearer_token":"t"})"},
      {200, R"({"bearer_token":"t\r\nX-Injected: 1"})"},
      {200, R"({"bearer_token":"t\u0000"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    FakeGateway gateway;
    gateway.push(Reply::json(c.status, c.body));
    auto exchanged = exchange_bootstrap_code(profile_for(gateway));
    ASSERT_FALSE(exchanged);
    // All these answers give the same error, so a caller can't tell a wrong status from a bad
    // token.
    EXPECT_EQ(exchanged.error(), AgentError::io(IoErrorKind::permission_denied, "profile refused"));
    EXPECT_EQ(gateway.request_count(), 1u);
  }
}

// The exchange makes a single attempt: a reset comes back as the error itself, whereas
// post_with_retry() would send again after 100 ms.
TEST(ExchangeBootstrapCode, PassesTransportFailuresThroughWithoutRetry) {
  FakeGateway gateway;
  gateway.push(Reply::reset());
  auto exchanged = exchange_bootstrap_code(profile_for(gateway));
  ASSERT_FALSE(exchanged);
  EXPECT_EQ(exchanged.error().io_kind(), IoErrorKind::connection_reset);
  EXPECT_EQ(gateway.request_count(), 1u);
}

TEST(CredentialOverride, ReplacesAddressAndTokenForEveryCopy) {
  AgentConnectionProfile profile;
  profile.gateway_url = "http://127.0.0.1:1";
  profile.bearer_token = SecretString("own");
  // The copy is taken before the override is set, so finding the new values through it proves that
  // both objects share the place where the override is kept.
  const AgentConnectionProfile copy = profile;
  EXPECT_EQ(get_current_credentials(copy),
            (GatewayCredentials{"http://127.0.0.1:1", SecretString("own")}));

  AgentConnectionProfile source;
  source.gateway_url = "http://127.0.0.1:2";
  source.bearer_token = SecretString("new");
  set_credential_override(profile, source);
  // The override holds the values from the moment it was set, so changing the source afterwards
  // has no effect on it.
  source.bearer_token = SecretString("changed later");
  // The cast gives both pointers the same type, which a braced list in a range-for needs to
  // compile.
  for (const AgentConnectionProfile* p : {static_cast<const AgentConnectionProfile*>(&profile), &copy}) {
    EXPECT_EQ(get_current_credentials(*p),
              (GatewayCredentials{"http://127.0.0.1:2", SecretString("new")}));
  }
  // A profile made on its own sees no override, so the shared state belongs to one family of
  // copies and not to the whole process.
  EXPECT_EQ(get_current_credentials(AgentConnectionProfile{}), GatewayCredentials{});
}

}  // namespace
}  // namespace korvela::agent

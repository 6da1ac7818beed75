// emailbison's connection through the registry, as a caller reaches it: the
// instance URL of a call, the stored connection read and rewritten, the prepared
// inputs, the connection test, and the check of list filters.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvela-connector-kit/src/integration/provider_request.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connector-kit/tests/error_texts.h"
#include "korvela-connector-kit/tests/fake_transport.h"
#include "korvela-connectors/src/emailbison/mod.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using catalog::IntegrationError;
using kit::testing::FakeTransport;
using platform::json::Value;
using platform::json::write_compact;
using testing::error_text;
using testing::parse;

// Looks the provider up by its id on each use, so a test drives the registry's entry and not the
// module itself. The function shares its name with the namespace used in
// `emailbison::input_check`; the two don't clash, because a name before `::` is looked up only
// among namespaces, types and templates.
const kit::ProviderIntegration& emailbison() { return kit::testing::builtin_provider("emailbison"); }

// Folds a result into one string, so a table column can hold either the expected success text or
// the expected error. `ok_text` is evaluated before the result is looked at: a caller that builds
// it from the result must guard that expression itself, as the `record ? ... : ""` calls do.
template <class T>
std::string outcome_text(const platform::Result<T, IntegrationError>& result, std::string ok_text) {
  return result ? ok_text : error_text(result.error());
}

// A JSON object with one text member, however the text is written.
Value with_instance_url(std::string_view url) {
  // The object is built by hand and not through `parse`, so the line breaks, backslashes and
  // single bytes in the URL tables reach the provider as they stand, with no JSON escaping in
  // between.
  platform::json::Object input;
  input.append_new("instance_url", Value(url));
  return Value(std::move(input));
}

TEST(EmailbisonInstanceUrl, IsTheBaseUrlOfEveryRequest) {
  struct Case {
    std::string_view url;
    std::string_view sent;  // the URL of tags_list (its path is "/api/tags"), or the error
  };
  // Two error texts are kept apart: "instance_url" when there is no usable text, "emailbison
  // instance url" when a text is there but refused. The two kinds of URL also differ over port
  // 443: an ordinary one drops it, a mock server's keeps it as written. In a mock path only a
  // whole segment of "." or ".." is refused, so "..a", ".b" and "c.." pass.
  const Case cases[] = {
      // An ordinary instance URL keeps only its host, lower-cased, without dots at its end.
      {"https://send.example.com", "https://send.example.com/api/tags"},
      {"  https://Send.Example.COM./inbox/ \n", "https://send.example.com/api/tags"},
      {"https://send.example.com:443", "https://send.example.com/api/tags"},
      {"https://send.example.com:8443", "emailbison instance url"},
      {"http://send.example.com", "emailbison instance url"},
      {"https://send.example.com/?page=2", "emailbison instance url"},
      {"https://send.example.com/#top", "emailbison instance url"},
      {"https://user@send.example.com", "emailbison instance url"},
      {"https://send.example.com\\@10.0.0.1", "emailbison instance url"},
      {"https://10.0.0.1", "emailbison instance url"},
      {"https://localhost", "emailbison instance url"},
      {"send.example.com", "emailbison instance url"},
      // A mock server's URL keeps its path, only its trailing "/" cut.
      {"https://mock.example.com/smoke/provider-mock-emailbison",
       "https://mock.example.com/smoke/provider-mock-emailbison/api/tags"},
      {" https://mock.example.com/smoke/provider-mock-a.b_c~d/e-F9/// ",
       "https://mock.example.com/smoke/provider-mock-a.b_c~d/e-F9/api/tags"},
      {"https://mock.example.com/smoke/provider-mock-..a/.b/c..", "https://mock.example.com/smoke/provider-mock-..a/.b/c../api/tags"},
      {"https://mock.example.com:443/smoke/provider-mock-", "https://mock.example.com:443/smoke/provider-mock-/api/tags"},
      // The marker elsewhere than at the start of the path is refused, not ignored.
      {"https://mock.example.com/x/smoke/provider-mock-a", "emailbison instance url"},
      {"https://smoke/provider-mock-a", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a?x=1", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a#x", "emailbison instance url"},
      {"https://u@mock.example.com/smoke/provider-mock-a", "emailbison instance url"},
      {"https://127.0.0.1/smoke/provider-mock-a", "emailbison instance url"},
      {"https://mock.example.com:8080/smoke/provider-mock-a", "emailbison instance url"},
      {"https:///smoke/provider-mock-a", "emailbison instance url"},
      // Nothing after the marker may change the request line, the route or the URL.
      {"https://mock.example.com/smoke/provider-mock-a\r\nX-Injected: 1", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a\nb", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a\tb", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a b", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a\\..\\admin", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a/../../admin", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a/..", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a/./b", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a/%2e%2e/admin", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a%20b", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-\xC3\xA9", "emailbison instance url"},
      {"https://mock.example.com/smoke/provider-mock-a\x7F", "emailbison instance url"},
      // A blank text is no instance URL at all.
      {"   ", "instance_url"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const Value input = with_instance_url(c.url);
    EXPECT_EQ(testing::url_outcome(emailbison().build_request("tags_list", input)), c.sent);
    // check_call reads the same URL before anything else.
    auto checked = emailbison().check_call("tags_list", input);
    EXPECT_EQ(outcome_text(checked, "ok"), c.sent.starts_with("https://") ? "ok" : c.sent);
  }
}

// A missing, null, numeric or list value, and an input that is no object, fail with the same
// "instance_url" as a blank text does.
TEST(EmailbisonInstanceUrl, IsReadBeforeAnyInputOfTheCall) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({})", "instance_url"},
      {R"({"instance_url": null})", "instance_url"},
      {R"({"instance_url": 7})", "instance_url"},
      {R"({"instance_url": ["https://send.example.com"]})", "instance_url"},
      {R"(["https://send.example.com"])", "instance_url"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    // lead_get lacks its path input too: the instance URL is the first failure.
    auto request = emailbison().build_request("lead_get", parse(input));
    EXPECT_EQ(outcome_text(request, "ok"), expected);
    EXPECT_EQ(outcome_text(emailbison().check_call("lead_get", parse(input)), "ok"), expected);
  }
  // The counterpart of the rows above: with the URL in place the same call now fails on "lead_id".
  // That shows the path input was missing all along and that the earlier error came from the order
  // of the checks.
  auto request = emailbison().build_request("lead_get", parse(R"({"instance_url": "https://send.example.com/"})"));
  EXPECT_EQ(outcome_text(request, "ok"), "lead_id");
}

// The values are pasted in without escaping. A token written "a\\tb" in C++ therefore becomes the
// JSON escape \t, which the reader decodes to a real tab; a bare quote in a value would end the
// JSON string early.
std::string older_form(std::string_view url, std::string_view token) {
  return R"({"v":1,"url":")" + std::string(url) + R"(","token":")" + std::string(token) + R"("})";
}

// Serves both as stored input and as the expected output, so its member order and lack of spaces
// must match the written record byte for byte. The token comes before the URL here, the reverse of
// `older_form`; both are string views, so swapped arguments still compile.
std::string record_form(std::string_view provider, std::string_view token, std::string_view url) {
  return R"({"v":2,"provider":")" + std::string(provider) + R"(","fields":{"api_token":")" + std::string(token) +
         R"(","instance_url":")" + std::string(url) + R"("}})";
}

// Each stored text is read twice: `read_connection` turns it into the record to store,
// `input_with_credential` uses it for a call. The two mostly fail alike, but the last rows show
// where they part: a connection can still serve a call although it can't be written as a new
// record.
TEST(EmailbisonStoredConnection, IsReadInEitherFormAndWrittenAsARecord) {
  // The lengths sit on the two limits. The older form takes a token of 4096 bytes and refuses
  // 4097; a record takes 1024 and refuses 1025. Between them, 1025 to 4096, a call gets its token
  // while the rewrite fails with "API token".
  const std::string token_4096(4096, 't');
  const std::string token_1024(1024, 't');
  struct Case {
    std::string text;
    std::string record;    // read_connection: the record written, or the error
    std::string prepared;  // input_with_credential: the prepared input and the token, or the error
  };
  const Case cases[] = {
      {record_form("emailbison", "tok", "https://Send.Example.com/inbox"),
       record_form("emailbison", "tok", "https://send.example.com"),
       R"({"instance_url":"https://send.example.com"} tok)"},
      // The older form comes back as a record; the token keeps its spaces.
      {older_form("https://send.example.com/x/", "  tok "), record_form("emailbison", "  tok ", "https://send.example.com"),
       R"({"instance_url":"https://send.example.com"}   tok )"},
      {R"([1, "https://send.example.com", "tok"])", record_form("emailbison", "tok", "https://send.example.com"),
       R"({"instance_url":"https://send.example.com"} tok)"},
      {R"({"note": {"x": [1]}, "token": "tok", "url": "https://send.example.com", "v": 1} )",
       record_form("emailbison", "tok", "https://send.example.com"), R"({"instance_url":"https://send.example.com"} tok)"},
      // A stored mock server keeps only its host.
      {older_form("https://mock.example.com/smoke/provider-mock-a", "tok"),
       record_form("emailbison", "tok", "https://mock.example.com"), R"({"instance_url":"https://mock.example.com"} tok)"},
      // A record refused in any way falls back to the older form, which it is not.
      {record_form("adyntel", "tok", "https://send.example.com"), "emailbison credential",
       "emailbison credential"},
      {record_form("emailbison", "   ", "https://send.example.com"), "emailbison credential",
       "emailbison credential"},
      {record_form("emailbison", "a\\tb", "https://send.example.com"), "emailbison credential",
       "emailbison credential"},
      {record_form("emailbison", "tok", "http://send.example.com"), "emailbison credential",
       "emailbison credential"},
      {R"({"v":2,"provider":"emailbison","fields":{"instance_url":"https://send.example.com"}})",
       "emailbison credential", "emailbison credential"},
      {"", "missing emailbison credential", "missing emailbison credential"},
      {" \n\t ", "missing emailbison credential", "missing emailbison credential"},
      {"tok", "emailbison credential", "emailbison credential"},
      {"\xFF", "emailbison credential", "emailbison credential"},
      {R"({"v":2,"url":"https://send.example.com","token":"tok"})", "emailbison credential",
       "emailbison credential"},
      {R"({"v":0,"url":"https://send.example.com","token":"tok"})", "emailbison credential",
       "emailbison credential"},
      {R"({"v":1.0,"url":"https://send.example.com","token":"tok"})", "emailbison credential",
       "emailbison credential"},
      {R"({"v":1,"url":"https://send.example.com"})", "emailbison credential", "emailbison credential"},
      {R"({"v":1,"url":"https://send.example.com","token":"a","token":"b"})", "emailbison credential",
       "emailbison credential"},
      {older_form("https://send.example.com", "tok") + " x", "emailbison credential", "emailbison credential"},
      // The older form's values are checked: the URL first, then the token.
      {older_form("http://send.example.com", ""), "emailbison instance url", "emailbison instance url"},
      {older_form("https://send.example.com?a", "tok"), "emailbison instance url", "emailbison instance url"},
      {older_form("https://send.example.com", ""), "missing emailbison token", "missing emailbison token"},
      {older_form("https://send.example.com", " \\u2003 "), "missing emailbison token", "missing emailbison token"},
      {older_form("https://send.example.com", "a\\tb"), "emailbison token", "emailbison token"},
      {older_form("https://send.example.com", "tok\\n"), "emailbison token", "emailbison token"},
      {older_form("https://send.example.com", "a\\u0085b"), "emailbison token", "emailbison token"},
      {older_form("https://send.example.com", token_4096 + "t"), "emailbison token", "emailbison token"},
      // What the older form took, a new record may refuse, with the field's label.
      {older_form("https://send.example.com", token_4096), "API token",
       R"({"instance_url":"https://send.example.com"} )" + token_4096},
      {older_form("https://send.example.com", token_1024 + "t"), "API token",
       R"({"instance_url":"https://send.example.com"} )" + token_1024 + "t"},
      {older_form("https://send.example.com", token_1024), record_form("emailbison", token_1024, "https://send.example.com"),
       R"({"instance_url":"https://send.example.com"} )" + token_1024},
      {older_form("https://93.184.216.34", "tok"), "Instance URL", R"({"instance_url":"https://93.184.216.34"} tok)"},
  };
  for (const Case& c : cases) {
    // Cut to 120 characters because some rows hold tokens of 4096 and more; `substr` from 0 is
    // valid for the empty row too.
    SCOPED_TRACE(c.text.substr(0, 120));
    auto record = emailbison().read_connection(c.text);
    // The view may be taken only from a successful record, and the argument is evaluated before
    // `outcome_text` can decide, hence the condition inside the call.
    EXPECT_EQ(outcome_text(record, record ? std::string(record->view()) : ""), c.record);
    auto prepared = emailbison().input_with_credential("tags_list", parse("{}"), c.text);
    std::string prepared_text;
    if (prepared) {
      // Checked with ASSERT because the next line dereferences the secret; a failure here ends the
      // whole test, not just this row.
      ASSERT_TRUE(prepared->secret.has_value());
      // One blank joins the input and the token, so blanks that belong to the token stay visible:
      // "  tok " shows as three blanks after the closing brace, one for the join and two of its
      // own.
      prepared_text = write_compact(prepared->input) + " " + std::string(prepared->secret->view());
    }
    EXPECT_EQ(outcome_text(prepared, prepared_text), c.prepared);
  }
}

// The stored connection wins over an instance URL given by the caller, and the rest of the input
// is still checked as a normal call.
TEST(EmailbisonStoredConnection, PreparedFromACredentialTheCallIsCheckedWithItsUrl) {
  const std::string stored = older_form("https://send.example.com", "tok");
  auto prepared = emailbison().input_with_credential(
      "campaign_list", parse(R"({"instance_url": "https://other.example.com", "search": "spring"})"), stored);
  ASSERT_TRUE(prepared.ok());
  // The stored URL takes the place of the caller's in the same position, first in the object, and
  // "search" follows unchanged.
  EXPECT_EQ(write_compact(prepared->input), R"({"instance_url":"https://send.example.com","search":"spring"})");
  // A refused call hands back no token.
  auto refused = emailbison().input_with_credential("campaign_list", parse(R"({"search": "a/b"})"), stored);
  // The credential itself is valid here, so the failure comes from the "/" in the filter:
  // preparing an input includes the check of its filters, not just the insertion of the URL.
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(error_text(refused.error()), "search");
  EXPECT_EQ(error_text(emailbison().input_with_credential("campaign_list", parse("[]"), stored).error()),
            "provider input");
}

// Here the URL is handed over directly instead of being read from a stored text. An "instance_url"
// already in the input is replaced where it stands; without one, the member is added at the end.
TEST(EmailbisonPreparedInput, TheConnectionsUrlReplacesTheCallersAsGiven) {
  struct Case {
    std::string_view input;
    // No value means the connection has no URL. That fails with "instance url", even when the
    // caller's own input holds a valid one.
    std::optional<std::string_view> url;
    std::string_view prepared;  // or the error
  };
  // The error rows fix the order of the checks. Without a connection URL the input isn't judged,
  // so a list gives "instance url"; with a good URL the same list gives "provider input"; only an
  // object gets as far as its filters, as with "status". A mock server's URL keeps its path here,
  // unlike one read from a stored connection.
  const Case cases[] = {
      {R"({"search": "x", "instance_url": "https://other.example.com", "cursor": "c"})", "https://send.example.com",
       R"({"search":"x","instance_url":"https://send.example.com","cursor":"c"})"},
      {R"({"search": "x"})", "https://send.example.com", R"({"search":"x","instance_url":"https://send.example.com"})"},
      // The URL is checked, but the input keeps the caller's text.
      {R"({})", " https://Send.Example.com/ ", R"({"instance_url":" https://Send.Example.com/ "})"},
      {R"({})", "https://mock.example.com/smoke/provider-mock-a/",
       R"({"instance_url":"https://mock.example.com/smoke/provider-mock-a/"})"},
      {R"({})", "http://send.example.com", "emailbison instance url"},
      {R"({})", "https://mock.example.com/smoke/provider-mock-a/../b", "emailbison instance url"},
      {R"({})", "  ", "instance_url"},
      {R"({"instance_url": "https://send.example.com"})", std::nullopt, "instance url"},
      {R"([])", std::nullopt, "instance url"},
      {R"([])", "https://send.example.com", "provider input"},
      {R"({"status": ["active"]})", "https://send.example.com", "status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto prepared = emailbison().input_with_connection("campaign_list", parse(c.input), c.url);
    EXPECT_EQ(outcome_text(prepared, prepared ? write_compact(*prepared) : ""), c.prepared);
  }
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the headers into owned strings in the order they are sent. Comparing the whole list then
// also catches an extra, a missing or a reordered header.
Pairs headers_of(const kit::ProviderRequest& request) {
  Pairs pairs;
  for (const kit::ProviderHeader& header : request.headers) pairs.emplace_back(header.name.view(), header.value.view());
  return pairs;
}

// The connection test must send exactly one request, with the token as its only header and with
// neither a body nor a timeout of its own.
TEST(EmailbisonConnectionTest, SendsOneGetToTheInstancesUsers) {
  // Both stored forms are covered. The second row names a mock server with a path, but a stored
  // connection keeps only the host, so the request goes to "/api/users" directly below it.
  const std::pair<std::string, std::string_view> cases[] = {
      {older_form("https://send.example.com/inbox/", "  tok"), "https://send.example.com/api/users"},
      {record_form("emailbison", "tok", "https://Mock.example.com./smoke/provider-mock-a"),
       "https://mock.example.com/api/users"},
  };
  for (const auto& [stored, url] : cases) {
    SCOPED_TRACE(stored);
    FakeTransport transport(200, parse(R"({"data": []})"));
    EXPECT_TRUE(emailbison().test_connection(stored, transport).ok());
    // ASSERT, since the next line takes the first element and an empty list would have none.
    ASSERT_EQ(transport.sent.size(), 1u);
    const kit::ProviderRequest& sent = transport.sent[0];
    EXPECT_EQ(sent.verb, model::Verb::get);
    EXPECT_EQ(sent.url.view(), url);
    // The expected token is told from the stored text's version: the older-form row holds "  tok"
    // with two leading blanks, which must reach the header untrimmed, as "Bearer" followed by
    // three blanks and "tok". A new row with another token needs this line adapted.
    const std::string token = stored.starts_with(R"({"v":1)") ? "  tok" : "tok";
    // The parentheses around `Pairs{...}` are needed: the preprocessor doesn't treat braces as
    // grouping and would split the macro's arguments at the commas inside.
    EXPECT_EQ(headers_of(sent), (Pairs{{"Authorization", "Bearer " + token}}));
    EXPECT_FALSE(sent.body.has_value());
    EXPECT_FALSE(sent.timeout_ms.has_value());
  }
}

// A JSON string whose compact text is exactly `bytes` long.
Value answer_of_bytes(std::size_t bytes) { return Value(std::string(bytes - 2, 'a')); }

// The answer's content doesn't count, only its status and its size: null, a list and a bare number
// all pass, while {"ok": true} with status 401 fails.
TEST(EmailbisonConnectionTest, PassesOnlyOn200To299WithAnAnswerOfAtMost262144Bytes) {
  struct Case {
    std::uint16_t status;
    Value body;
    bool passes;
  };
  // The rows sit on both sides of each limit: 199 and 200, 299 and 300, 262144 and 262145 bytes.
  // `answer_of_bytes` takes off two for the quotes, so 262144 bytes are 262142 letters; it needs a
  // count of at least 2, or the subtraction wraps around.
  const Case cases[] = {
      {0, Value(), false},
      {199, parse("{}"), false},
      {200, Value(), true},
      {204, parse("[]"), true},
      {299, parse("7"), true},
      {300, parse("{}"), false},
      {401, parse(R"({"ok": true})"), false},
      {500, parse("{}"), false},
      {200, answer_of_bytes(262'144), true},
      {200, answer_of_bytes(262'145), false},
      {299, answer_of_bytes(262'145), false},
  };
  const std::string stored = older_form("https://send.example.com", "tok");
  for (const Case& c : cases) {
    // Traces the size of the body and not its text, which would put up to 256 KiB into a failure
    // message.
    SCOPED_TRACE(::testing::Message() << c.status << " " << write_compact(c.body).size());
    FakeTransport transport(c.status, c.body);
    auto tested = emailbison().test_connection(stored, transport);
    // The request goes out in the failing rows as well: they are refused for the answer, not for
    // the connection.
    EXPECT_EQ(transport.sent.size(), 1u);
    // A bad status and an oversized answer share one error text, so a caller can't tell them apart
    // by it.
    EXPECT_EQ(outcome_text(tested, "ok"), c.passes ? "ok" : "emailbison connection test");
  }
}

// Two kinds of failure that must not turn into "emailbison connection test": an error of the
// transport comes back as it was, and a connection that can't be read fails with its own error
// before the transport is used.
TEST(EmailbisonConnectionTest, PassesATransportErrorOnAndSendsNothingForARefusedConnection) {
  const IntegrationError timed_out(IntegrationError::TimedOut{});
  const IntegrationError message(IntegrationError::Message{"connection reset"});
  for (const IntegrationError& error : {timed_out, message}) {
    FakeTransport transport(error);
    auto tested = emailbison().test_connection(older_form("https://send.example.com", "tok"), transport);
    ASSERT_FALSE(tested.ok());
    // Compares the errors themselves, not their texts, so a rewrapped error with the same wording
    // would not do.
    EXPECT_EQ(tested.error(), error);
    EXPECT_EQ(transport.sent.size(), 1u);
  }
  // One row for each stage of reading: no text at all, a token with a carriage return, which would
  // otherwise end up in the Authorization header, and a host that is refused.
  const std::pair<std::string, std::string_view> refused[] = {
      {"", "missing emailbison credential"},
      {older_form("https://send.example.com", "a\\rb"), "emailbison token"},
      {older_form("https://10.0.0.1", "tok"), "emailbison instance url"},
  };
  for (const auto& [stored, expected] : refused) {
    SCOPED_TRACE(stored);
    FakeTransport transport;
    EXPECT_EQ(outcome_text(emailbison().test_connection(stored, transport), "ok"), expected);
    EXPECT_TRUE(transport.sent.empty());
  }
}

// Puts a recognizable token into texts that fail at different stages and searches every resulting
// error for it. A new error path that quotes its input, be it the raw text, the URL or a field,
// should get a row here.
TEST(EmailbisonConnection, NoErrorHoldsAnyPartOfTheToken) {
  constexpr std::string_view kMarker = "MARKER-TOKEN-7f3a";
  const std::string marker(kMarker);
  // 17 + 1100 = 1117 bytes: too long for a record, fine for the older form. With 3000 more, 4117,
  // it exceeds the older form's 4096 as well, so both length checks are reached.
  const std::string long_marker = marker + std::string(1100, 'm');
  const std::string texts[] = {
      marker,
      "  " + marker,
      older_form("https://send.example.com", marker + "\\t"),
      older_form("https://send.example.com", long_marker + std::string(3000, 'x')),
      older_form("https://send.example.com", long_marker),
      older_form("http://" + marker + ".example.com", marker),
      older_form("https://send.example.com", marker).substr(1),
      record_form("emailbison", marker + "\\n", "https://send.example.com"),
      record_form("adyntel", marker, "https://send.example.com"),
      R"({"v":7,"url":"https://send.example.com","token":")" + marker + R"("})",
  };
  // Searches for the first six characters, "MARKER", and not the whole token, so an error that
  // quotes just a shortened beginning is caught as well.
  const auto expect_clean = [&](const IntegrationError& error) {
    EXPECT_FALSE(kit::testing::error_mentions(error, kMarker.substr(0, 6))) << error_text(error);
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    auto record = emailbison().read_connection(text);
    ASSERT_FALSE(record.ok());
    expect_clean(record.error());
    auto prepared = emailbison().input_with_credential("tags_list", parse("{}"), text);
    // Conditional because the row of 1117 bytes succeeds here: the older form takes that token,
    // though no record can be written from it.
    if (!prepared) expect_clean(prepared.error());
    // The status 401 makes the connection test fail for that row too. Without it the assertion
    // below would not hold, and an error raised after the token was put into a request would go
    // untested.
    FakeTransport transport(401);
    auto tested = emailbison().test_connection(text, transport);
    ASSERT_FALSE(tested.ok());
    expect_clean(tested.error());
  }
  // A refused call of a prepared input names the input, never the token.
  auto prepared = emailbison().input_with_credential("campaign_list", parse(R"({"search": 1.5})"),
                                                     older_form("https://send.example.com", marker));
  ASSERT_FALSE(prepared.ok());
  expect_clean(prepared.error());
}

// The query of a built request, everything after its "?"; empty for none.
std::string query_of(const kit::ProviderRequest& request) {
  // The view points into the request's own URL, so the result is copied into a string before it is
  // returned.
  const std::string_view url = request.url.view();
  const std::size_t mark = url.find('?');
  return mark == std::string_view::npos ? std::string() : std::string(url.substr(mark + 1));
}

// `check_input` and `build_request` must give the same outcome for each row, so a filter that
// passes the check is also one that can be sent, in the form given by `query`.
TEST(EmailbisonInputCheck, ListFiltersArePlainScalarsSentAsJudged) {
  // Exactly 200 characters, ending in one that needs escaping. It is sent as 199 letters and
  // "%40", 202 characters in all, so the limit of 200 applies before escaping; one more letter
  // makes 201 and is refused.
  const std::string text_200 = std::string(199, 'a') + "@";
  struct Case {
    std::string_view method;
    std::string input;
    std::string_view outcome;  // "ok" or the error of both check_input and build_request
    std::string query = {};    // when ok, the query the request carries
  };
  // Filters are sent in declared order: lead_id given before campaign_id still comes out after it.
  // Whole numbers are written as plain digits, 4.0 as 4, 1e3 as 1000, -0 as 0. They may run from
  // -9223372036854775808, the lowest signed 64-bit value, to 18446744073709551615, the highest
  // unsigned one; 12.5, 1e20 and 18446744073709551616 are refused. The two campaign and reply
  // lists add "pagination_type=cursor" even when the input doesn't name it.
  const Case cases[] = {
      {"campaign_list", R"({"search": "jane.doe-1_x@example.com", "status": "active"})", "ok",
       "search=jane.doe-1_x%40example.com&status=active&pagination_type=cursor"},
      {"campaign_list", R"({"search": "a+b"})", "search"},
      {"campaign_list", R"({"search": "a/b"})", "search"},
      {"campaign_list", R"({"search": "a,b"})", "search"},
      {"campaign_list", R"({"search": "o'brien"})", "search"},
      {"campaign_list", R"({"search": "caf\u00e9"})", "search"},
      {"campaign_list", R"({"search": "a\tb"})", "search"},
      {"campaign_list", R"({"search": "a%20b"})", "search"},
      // The limit counts the trimmed text.
      {"campaign_list", R"({"search": "  )" + text_200 + R"(  "})", "ok",
       "search=" + std::string(199, 'a') + "%40&pagination_type=cursor"},
      {"campaign_list", R"({"search": ")" + text_200 + R"(b"})", "search"},
      // Blank texts and nulls are skipped; booleans pass as "true" and "false", whole
      // numbers as their plain digits, where the field's kind would drop them; what
      // the kind reads is sent as the kind writes it.
      {"campaign_list", R"({"search": "   ", "status": null})", "ok", "pagination_type=cursor"},
      {"campaign_list", R"({"status": true, "search": false})", "ok",
       "search=false&status=true&pagination_type=cursor"},
      {"campaign_list", R"({"status": {"a": 1}})", "status"},
      {"reply_list", R"({"search": 12, "status": false, "folder": 7})", "ok",
       "search=12&status=false&folder=7&pagination_type=cursor"},
      {"reply_list", R"({"search": 4.0, "status": 1e3, "folder": -7})", "ok",
       "search=4&status=1000&folder=-7&pagination_type=cursor"},
      {"reply_list", R"({"read": 1})", "ok", "read=1&pagination_type=cursor"},
      {"reply_list", R"({"read": " TRUE "})", "ok", "read=true&pagination_type=cursor"},
      {"reply_list", R"({"read": "yes"})", "ok", "read=yes&pagination_type=cursor"},
      {"reply_list", R"({"read": true, "campaign_id": 12, "sender_email_id": "12", "lead_id": 12.0})", "ok",
       "read=true&campaign_id=12&sender_email_id=12&lead_id=12&pagination_type=cursor"},
      {"reply_list", R"({"campaign_id": 18446744073709551615, "lead_id": -9223372036854775808})", "ok",
       "campaign_id=18446744073709551615&lead_id=-9223372036854775808&pagination_type=cursor"},
      {"reply_list", R"({"campaign_id": 9223372036854775808, "sender_email_id": false, "lead_id": -0})", "ok",
       "campaign_id=9223372036854775808&sender_email_id=false&lead_id=0&pagination_type=cursor"},
      {"reply_list", R"({"lead_id": 1e2, "campaign_id": -4.0E1})", "ok",
       "campaign_id=-40&lead_id=100&pagination_type=cursor"},
      {"reply_list", R"({"campaign_id": 12.5})", "campaign_id"},
      {"reply_list", R"({"campaign_id": [12]})", "campaign_id"},
      {"reply_list", R"({"lead_id": 1e20})", "lead_id"},
      {"reply_list", R"({"lead_id": 18446744073709551616})", "lead_id"},
      {"reply_list", R"({"folder": "inbox", "status": "x y"})", "ok",
       "status=x%20y&folder=inbox&pagination_type=cursor"},
      // The first failing field in declared order names the error, whatever the input's order.
      {"reply_list", R"({"lead_id": 1.5, "folder": "in/box", "search": "a+b"})", "search"},
      {"reply_list", R"({"lead_id": 1.5, "folder": "in/box"})", "folder"},
      // A choice keeps its declared choices: a scalar passes this check, not the field.
      {"reply_list", R"({"pagination_type": 7})", "pagination_type"},
      // The paging inputs belong to the import and are not looked at.
      {"campaign_list", R"({"cursor": "eyJ/+="})", "ok", "pagination_type=cursor&cursor=eyJ%2F%2B%3D"},
      {"reply_template_list", R"({"search": "welcome", "page": "2"})", "ok", "search=welcome&page=2"},
      {"reply_template_list", R"({"search": "welcome!"})", "search"},
      // Inputs that are no query fields are not this check's.
      {"campaign_create", R"({"name": "a/b+c", "search": "a/b"})", "ok"},
      {"tags_list", R"({"search": ["x"]})", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.input);
    Value input = parse(c.input);
    // Added here so that the rows needn't repeat it and no row fails on the missing URL. The
    // pointer from `if_object` is used unchecked, so every row's input must be a JSON object.
    input.if_object()->append_new("instance_url", Value("https://send.example.com"));
    EXPECT_EQ(outcome_text(emailbison().check_input(c.method, input), "ok"), c.outcome);
    auto request = emailbison().build_request(c.method, input);
    EXPECT_EQ(outcome_text(request, "ok"), c.outcome);
    if (request) {
      // Rows that are "ok" without a `query` expect an empty one: "search" is no query field of
      // campaign_create or tags_list, so it must not show up in their URLs.
      EXPECT_EQ(query_of(*request), c.query);
    }
  }
}

// Calls the module's own check directly, without the registry's method lookup, which would
// otherwise deal with the unknown id first.
TEST(EmailbisonInputCheck, PassesWhatItCannotReadAsFilters) {
  // Unknown ids are the method lookup's to refuse; inputs that are no object hold no filters.
  EXPECT_TRUE(emailbison::input_check("no_such_method", parse(R"({"search": "a/b"})")).ok());
  // "a/b" would be refused as a search text; inside a list, or as a bare string, it belongs to no
  // named filter and passes.
  EXPECT_TRUE(emailbison::input_check("campaign_list", parse(R"(["a/b"])")).ok());
  EXPECT_TRUE(emailbison::input_check("campaign_list", parse(R"("a/b")")).ok());
  // The query a request carries is the filters as given.
  auto request = emailbison().build_request(
      "campaign_list", parse(R"({"instance_url": "https://send.example.com", "search": " jane@example.com ",
                                 "pagination_type": "cursor", "cursor": "c/1"})"));
  ASSERT_TRUE(request.ok());
  // Traces all the steps at once: the blanks around the search text are trimmed, "@" becomes %40
  // and "/" becomes %2F, and a "pagination_type" given by the caller appears once, not next to an
  // added one.
  EXPECT_EQ(request->url.view(),
            "https://send.example.com/api/campaigns?search=jane%40example.com&pagination_type=cursor&cursor=c%2F1");
}

}  // namespace
}  // namespace korvela::connectors

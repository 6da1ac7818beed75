/*
 * Drives the gateway client against a scripted gateway on the loopback address, from parsing a URL
 * or a raw answer up to sending with refresh, retry and approval wait. A test queues the gateway's
 * replies in the order in which the requests will come, sends through one of the client's
 * functions, and compares the result with the requests that the gateway recorded. Tests of the
 * refresh also keep a profile file on disk, because new credentials come from what that file says
 * when the refresh is made. A fake clock gives the time and records the pauses.
 */
#include "korvela-agent-mcp/src/gateway/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "korvela-agent-mcp/src/gateway/retry.h"
#include "korvela-agent-mcp/src/lib/approval_wait.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/printers.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "korvela-agent-mcp/tests/test_json.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/testing/reserved_port.h"
#include "platform/testing/socket_timeouts.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using namespace std::chrono_literals;
using testing::FakeClock;
using testing::FakeGateway;
using testing::profile_at;
using testing::ProfileFields;
using testing::ProfileFile;
using testing::Reply;

// A port on which nothing listens, for as long as the test runs.
const platform::testing::ReservedPort& closed_port() {
  // Made on the first call and kept until the program ends, so the port stays reserved and
  // repeated calls name the same one.
  static const platform::testing::ReservedPort port;
  return port;
}

std::string closed_url() { return testing::loopback_url(closed_port().port()); }

TEST(GatewayUrl, AcceptsOnlyTheLoopbackAddressWithAPort) {
  struct Case {
    std::string url;
    std::optional<std::string> authority;  // none: refused with `error`
    std::optional<std::string> error;      // none: the address parser's failure
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080", {}},
      {"http://127.0.0.1:008080", "127.0.0.1:008080", {}},
      {"http://127.0.0.1:65535", "127.0.0.1:65535", {}},
      {"https://127.0.0.1:8080", {}, "invalid url"},
      {"HTTP://127.0.0.1:8080", {}, "invalid url"},
      {"127.0.0.1:8080", {}, "invalid url"},
      {"", {}, "invalid url"},
      {"http://localhost:8080", {}, "invalid host"},
      {"http://127.0.0.10:8080", {}, "invalid host"},
      {"http://127.0.0.1:8080/", {}, "invalid host"},
      {"http://127.0.0.1:8080/v1", {}, "invalid host"},
      {"http://127.0.0.1/", {}, "invalid host"},
      {"http://user@127.0.0.1:80", {}, "invalid host"},
      {"http://127.0.0.1:65536", {}, {}},
      {"http://127.0.0.1:", {}, {}},
      {"http://127.0.0.1:+80", {}, {}},
      {"http://127.0.0.1:80 ", {}, {}},
      {"http://127.0.0.1:80:81", {}, {}},
      {"http://127.0.0.1:0x50", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto parsed = parse_gateway_url(c.url);
    if (c.authority) {
      ASSERT_TRUE(parsed) << parsed.error().text();
      EXPECT_EQ(parsed->authority, *c.authority);
      EXPECT_EQ(parsed->address.octets, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
      continue;
    }
    ASSERT_FALSE(parsed);
    if (c.error) {
      EXPECT_EQ(parsed.error(), AgentError::io(IoErrorKind::invalid_input, *c.error));
    } else {
      // These rows have no text to compare, so the origin of the failure is checked instead.
      EXPECT_EQ(parsed.error().origin(), ErrorOrigin::address_parser);
    }
  }
}

TEST(PostToGateway, WritesTheRequestByteForByte) {
  FakeGateway gateway;
  gateway.push(Reply::json(200, "{}"));
  gateway.push(Reply::json(200, "{}"));
  const std::string port = gateway.url().substr(std::string("http://127.0.0.1:").size());
  const AgentConnectionProfile profile =
      profile_at("http://127.0.0.1:0" + port, "tok-\xc3\xa9", "sess-9");

  // The arguments are parsed from text with extra spaces: the request must have them in compact
  // form, with the number still spelt 1.50.
  ASSERT_TRUE(post_to_gateway(profile, "/v1/agent-tools/call",
                              parse(R"({ "name" : "korvela.count_rows", "arguments": {"n": 1.50} })"),
                              10));
  ASSERT_TRUE(post_to_gateway(profile, "/v1/agent-tools/list", json::Object{}, 10));

  // This is 52 bytes long, so the first request must say Content-Length: 52, the size of the
  // compact body and not of the spaced text above.
  const std::string body = R"({"name":"korvela.count_rows","arguments":{"n":1.50}})";
  const auto requests = gateway.requests();
  // An ASSERT, because the indexing below would read past the end if a request were missing.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes,
            "POST /v1/agent-tools/call HTTP/1.1\r\n"
            "Host: 127.0.0.1:0" + port + "\r\n"
            "Authorization: Bearer tok-\xc3\xa9\r\n"
            "X-Korvela-Agent-Session: sess-9\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: " + std::to_string(body.size()) + "\r\n"
            "Connection: close\r\n"
            "\r\n" + body);
  EXPECT_EQ(requests[1].bytes,
            "POST /v1/agent-tools/list HTTP/1.1\r\n"
            "Host: 127.0.0.1:0" + port + "\r\n"
            "Authorization: Bearer tok-\xc3\xa9\r\n"
            "X-Korvela-Agent-Session: sess-9\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: 2\r\n"
            "Connection: close\r\n"
            "\r\n{}");
}

// nested_arrays(2) is [[]]. The tables below use 126 levels as a body still accepted and 127 as
// one refused, which holds the depth limit from both sides.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseGatewayResponse, ReadsStatusWordAndJsonBody) {
  struct Case {
    std::string text;
    std::uint16_t status;
    std::string body;  // compact JSON
  };
  // The status is the second word of the first line, read as a 16-bit number with an optional plus
  // sign and leading zeros; Unicode white space separates words too. Header fields do not steer
  // the reading: a length of 9 goes with a body of 8 bytes, and a chunked body is read as plain
  // JSON. An empty body becomes {}. The literal with 201 is split after its hex escapes because
  // C++ would otherwise take the following digits, or the C of Created, as part of the escape.
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\n\r\n", 200, "{}"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n{\"a\": 1}", 200, R"({"a":1})"},
      {"HTTP/1.1 +200 OK\r\n\r\n[]", 200, "[]"},
      {"HTTP/1.1 0 x\r\n\r\n1", 0, "1"},
      {"HTTP/1.1 65535\r\n\r\n1", 65535, "1"},
      {"HTTP/1.1 00401 Unauthorized\r\n\r\nnull", 401, "null"},
      {"  HTTP/1.1 \t 500  Error\r\n\r\n\"down\"", 500, R"("down")"},
      {"HTTP/1.1\xc2\xa0" "201\xe3\x80\x80" "Created\r\n\r\ntrue", 201, "true"},
      {"HTTP/1.1 200 OK\nX: y\r\n\r\n[1,2]", 200, "[1,2]"},
      {"HTTP/1.1 200 OK\r\n\r\n\r\n\r\n{\"a\":[]}\r\n", 200, R"({"a":[]})"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n 3 ", 200, "3"},
      {"HTTP/1.1 203\r\r\n\r\n7", 203, "7"},
      {"HTTP/1.1 200 OK\r\n\r\n" + nested_arrays(126), 200, nested_arrays(126)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_gateway_response(c.text);
    ASSERT_TRUE(parsed) << parsed.error().text();
    EXPECT_EQ(parsed->status, c.status);
    EXPECT_EQ(json::write_compact(parsed->body), c.body);
    // A body sent in its compact form is kept as sent, for the reply to copy.
    const std::string_view sent = std::string_view(c.text).substr(c.text.find("\r\n\r\n") + 4);
    // For {"a": 1} the sent text has a space that the compact form lacks, so nothing is kept; []
    // is already compact and is kept. An empty body is not the text {}, so it keeps nothing
    // either.
    EXPECT_EQ(parsed->compact_body, sent == c.body ? std::optional<std::string>(c.body) : std::nullopt);
  }
}

TEST(ParseGatewayResponse, RefusesAnswersWithoutBlankLineStatusOrJson) {
  struct Case {
    std::string text;
    ErrorOrigin origin;
    std::string message;  // for I/O failures
  };
  // The checks show in the order of the rows. Without a CR LF CR LF the answer is invalid, and two
  // bare line feeds do not count as one. Next the first line must have a second word; a Status
  // field on the following line does not supply it. That word must be a number from 0 to 65535, so
  // 2OO with letters fails. Last comes the body: text after the JSON value is refused, and so is a
  // body of spaces, although an empty body is accepted.
  const Case cases[] = {
      {"HTTP/1.1 200 OK\n\n{}", ErrorOrigin::io, "invalid gateway response"},
      {"HTTP/1.1 200 OK\r\n", ErrorOrigin::io, "invalid gateway response"},
      {"", ErrorOrigin::io, "invalid gateway response"},
      {"\r\n\r\n{}", ErrorOrigin::io, "missing status"},
      {"HTTP/1.1\r\n\r\n{}", ErrorOrigin::io, "missing status"},
      {"HTTP/1.1 \r\nStatus: 200\r\n\r\n", ErrorOrigin::io, "missing status"},
      {"HTTP/1.1 2OO OK\r\n\r\n", ErrorOrigin::integer_parser, ""},
      {"HTTP/1.1 65536 OK\r\n\r\n", ErrorOrigin::integer_parser, ""},
      {"HTTP/1.1 -1 OK\r\n\r\n", ErrorOrigin::integer_parser, ""},
      {"HTTP/1.1 + OK\r\n\r\n", ErrorOrigin::integer_parser, ""},
      {"HTTP/1.1 ++1 OK\r\n\r\n", ErrorOrigin::integer_parser, ""},
      {"HTTP/1.1 200 OK\r\n\r\nnot json", ErrorOrigin::json_reader, ""},
      {"HTTP/1.1 200 OK\r\n\r\n{} {}", ErrorOrigin::json_reader, ""},
      {"HTTP/1.1 200 OK\r\n\r\n   ", ErrorOrigin::json_reader, ""},
      {"HTTP/1.1 200 OK\r\n\r\n" + nested_arrays(127), ErrorOrigin::json_reader, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_gateway_response(c.text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().origin(), c.origin);
    // The parsers' own failures are given no text in the table, so their origin alone is compared.
    if (c.origin == ErrorOrigin::io) {
      EXPECT_EQ(parsed.error(), AgentError::io(IoErrorKind::other, c.message));
    }
  }
}

// An answer of exactly `size` bytes with a JSON string body.
std::string answer_of_size(std::size_t size) {
  // The head is 19 bytes and the quotes are 2, so a size of 270336 gets 270315 letters. A size
  // below 21 would wrap around in the unsigned subtraction.
  const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
  return head + "\"" + std::string(size - head.size() - 2, 'x') + "\"";
}

// An answer with a string body of `body_size` bytes and the given length field.
std::string with_length_field(std::string_view field, std::size_t body_size) {
  // The quotes count towards body_size: 300 gives 298 letters between them. With less than 2 the
  // unsigned subtraction would wrap.
  return "HTTP/1.1 200 OK\r\n" + std::string(field) + "\r\n\r\n\"" + std::string(body_size - 2, 'x') + "\"";
}

TEST(PostToGateway, ReadsTheWholeAnswerWithinTheCap) {
  struct Case {
    std::string name;
    Reply reply;
    std::optional<IoErrorKind> kind;  // none: answered
    std::string message;
  };
  // The cap covers the whole answer, head included: 270336 bytes, which is the 262144 of the
  // message plus 8192, are read, and one more is refused. The length rows show that the answer
  // ends where the connection does: with a stated length of 3 the body of 20000 bytes still
  // arrives whole.
  const Case cases[] = {
      {"exactly at the cap", Reply::raw(answer_of_size(270336)), std::nullopt, ""},
      {"one byte over the cap", Reply::raw(answer_of_size(270337)), IoErrorKind::invalid_data,
       "Korvela gateway response too large (max 262144 bytes)"},
      {"closed without answer", Reply::close(), IoErrorKind::unexpected_eof,
       "Korvela gateway closed the connection without a response"},
      {"reset", Reply::reset(), IoErrorKind::connection_reset, ""},
      {"answer without blank line", Reply::raw("HTTP/1.1 200 OK\r\n"), IoErrorKind::other,
       "invalid gateway response"},
      // A length in the head does not end the answer early or late.
      {"length understated", Reply::raw(with_length_field("Content-Length: 3", 20000)), std::nullopt, ""},
      {"length overstated", Reply::raw(with_length_field("content-length:\t99999", 20000)), std::nullopt, ""},
      {"length past the cap", Reply::raw(with_length_field("CONTENT-LENGTH: 99999999999", 300)), std::nullopt, ""},
      {"length no number", Reply::raw(with_length_field("Content-Length: x", 300)), std::nullopt, ""},
      {"announced over the cap", Reply::raw(with_length_field("Content-Length: 270400", 270400)),
       IoErrorKind::invalid_data, "Korvela gateway response too large (max 262144 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own gateway, so a reply that one row leaves unused cannot answer the next.
    FakeGateway gateway;
    gateway.push(c.reply);
    auto answer = post_to_gateway(profile_at(gateway.url()), "/p", json::Object{}, 10);
    if (!c.kind) {
      ASSERT_TRUE(answer) << answer.error().text();
      EXPECT_EQ(answer->status, 200);
      const std::string* body = answer->body.if_string();
      ASSERT_NE(body, nullptr);
      // The string without its quotes, the 2 quotes, and the head with its 4-byte blank line must
      // add up to the bytes sent. A body cut off at the stated length would fall short.
      EXPECT_EQ(body->size() + 2 + c.reply.bytes.find("\r\n\r\n") + 4, c.reply.bytes.size());
      continue;
    }
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().io_kind(), c.kind);
    // The reset row leaves its message empty, and then the kind alone is checked.
    if (!c.message.empty()) {
      EXPECT_EQ(answer.error().text(), c.message);
    }
  }
}

TEST(PostToGateway, ReportsBadBytesRefusalsAndTimeOuts) {
  {
    FakeGateway gateway;
    // The byte 0xFF occurs in no valid UTF-8, so this is reported as an encoding failure and not
    // as bad JSON.
    gateway.push(Reply::raw("HTTP/1.1 200 OK\r\n\r\n\"\xff\""));
    auto answer = post_to_gateway(profile_at(gateway.url()), "/p", json::Object{}, 10);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().origin(), ErrorOrigin::utf8_check);
  }
  {
    auto answer = post_to_gateway(profile_at(closed_url()), "/p", json::Object{}, 10);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().io_kind(), IoErrorKind::connection_refused);
    // The system's own error number differs between platforms, so the test asks just that there is
    // one.
    EXPECT_NE(answer.error().os_code(), 0);
  }
  {
    FakeGateway gateway;
    gateway.push(Reply::hold());
    auto answer = post_to_gateway(profile_at(gateway.url()), "/p", json::Object{}, 1);
    ASSERT_FALSE(answer);
    // A receive time-out set on a socket shows up as would-block on Linux and as timed-out on
    // Windows, so either kind is right.
    EXPECT_THAT(answer.error().io_kind(),
                ::testing::AnyOf(IoErrorKind::would_block, IoErrorKind::timed_out));
  }
  {
    auto answer = post_to_gateway(profile_at("http://127.0.0.1/"), "/p", json::Object{}, 10);
    ASSERT_FALSE(answer);
    // The URL parser's own error is passed on unchanged.
    EXPECT_EQ(answer.error(), AgentError::io(IoErrorKind::invalid_input, "invalid host"));
  }
}

// The server's profile as start-up leaves it: read from its file and exchanged.
struct Session {
  // Without a url, file and memory both name the gateway. With one, such as the closed port, both
  // name that address, and a test can then rewrite the file to point the refresh elsewhere.
  explicit Session(const FakeGateway& gateway, std::string url = {})
      : file(fields(url.empty() ? gateway.url() : url, "code-1", "session-1")) {
    profile = profile_at(url.empty() ? gateway.url() : url, "token-1", "session-1");
    // The refresh finds the file through this path, so a profile that comes from profile_at alone
    // has no file to refresh from.
    profile.profile_path = file.path();
  }
  // Static, because the constructor calls it while the members are still being made. The bearer
  // token stays empty: the file supplies a bootstrap code, and the token comes from exchanging it.
  static ProfileFields fields(std::string url, std::string code, std::string session) {
    ProfileFields f;
    f.gateway_url = std::move(url);
    f.bootstrap_code = std::move(code);
    f.session_id = std::move(session);
    return f;
  }
  ProfileFile file;
  AgentConnectionProfile profile;
};

TEST(PostWithRefresh, ResendsWithTheFreshProfileAndKeepsTheStartUpSession) {
  FakeGateway gateway;
  Session session(gateway);
  // The profile in memory still has token-1 and session-1. If code-2 and session-2 turn up in a
  // request, they were read from the file after this change.
  session.file.rewrite(Session::fields(gateway.url(), "code-2", "session-2"));
  // In order: the 401 answers the first listing, the token answers the exchange, the tools answer
  // the repeated listing, and the last reply is for the later request.
  gateway.push(Reply::json(401, R"({"error":"unauthorized"})"));
  gateway.push(Reply::json(200, R"({"bearer_token":"token-2"})"));
  gateway.push(Reply::json(200, R"({"tools":[]})"));
  gateway.push(Reply::json(200, "{}"));
  // Earlier than 4102444800, when the file's profile expires, so the refresh finds the file still
  // valid.
  FakeClock clock(1'700'000'000);

  auto answer = post_with_refresh(session.profile, "/v1/agent-tools/list", json::Object{}, 10, clock);
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(json::write_compact(answer->body), R"({"tools":[]})");
  ASSERT_TRUE(post_to_gateway(session.profile, "/later", json::Object{}, 10));

  const auto requests = gateway.requests();
  ASSERT_EQ(requests.size(), 4u);
  const auto sent = [&](std::size_t i) {
    return std::vector<std::string>{requests[i].path(), requests[i].header("Authorization"),
                                    requests[i].header("X-Korvela-Agent-Session")};
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(sent(0), (V{"/v1/agent-tools/list", "Bearer token-1", "session-1"}));
  EXPECT_EQ(sent(1), (V{"/v1/agent-tools/exchange", "Bearer code-2", "session-2"}));
  EXPECT_EQ(sent(2), (V{"/v1/agent-tools/list", "Bearer token-2", "session-2"}));
  // The token changed although session.profile was not assigned: the credentials are shared state
  // behind the profile, while the session id is a plain field of it. The repeated request used the
  // file's session, but a later one goes back to session-1.
  EXPECT_EQ(sent(3), (V{"/later", "Bearer token-2", "session-1"}));
}

TEST(PostWithRefresh, KeepsTheFirstOutcomeWhenNoRefreshIsMade) {
  struct Case {
    std::string name;
    std::string exchange_answer;  // empty: no exchange is sent
    bool expire_file;
    std::size_t requests;
  };
  // The counts include the first request, so 2 means that request and the exchange. An exchange
  // that yields token-1 again brings nothing new and the request is not repeated; an empty token
  // counts as a refusal; an expired file is turned down before an exchange is sent.
  const Case cases[] = {
      {"the same credentials", R"({"bearer_token":"token-1"})", false, 2},
      {"exchange refused", R"({"bearer_token":""})", false, 2},
      {"file expired", "", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    Session session(gateway);
    ProfileFields rewritten = Session::fields(gateway.url(), "code-2", "session-2");
    // One second after the start of 1970, long before the fake clock's 1700000000.
    if (c.expire_file) rewritten.expires_at_unix_seconds = 1;
    session.file.rewrite(rewritten);
    gateway.push(Reply::json(401, R"({"first":true})"));
    if (!c.exchange_answer.empty()) gateway.push(Reply::json(200, c.exchange_answer));
    FakeClock clock(1'700'000'000);

    auto answer = post_with_refresh(session.profile, "/p", json::Object{}, 10, clock);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);
    EXPECT_EQ(json::write_compact(answer->body), R"({"first":true})");
    EXPECT_EQ(gateway.request_count(), c.requests);
    // A refresh that came to nothing leaves the credentials in use as they were.
    EXPECT_EQ(get_current_credentials(session.profile).bearer_token.view(), "token-1");
  }
}

TEST(PostWithRefresh, ASecondUnauthorizedAnswerIsTheResult) {
  FakeGateway gateway;
  Session session(gateway);
  session.file.rewrite(Session::fields(gateway.url(), "code-2", "session-2"));
  gateway.push(Reply::json(401, R"({"n":1})"));
  gateway.push(Reply::json(200, R"({"bearer_token":"token-2"})"));
  // A request gets one refresh. This second 401 therefore goes back to the caller, and no fourth
  // request follows.
  gateway.push(Reply::json(401, R"({"n":2})"));
  FakeClock clock(1'700'000'000);

  auto answer = post_with_refresh(session.profile, "/p", json::Object{}, 10, clock);
  ASSERT_TRUE(answer);
  EXPECT_EQ(json::write_compact(answer->body), R"({"n":2})");
  EXPECT_EQ(gateway.request_count(), 3u);
  // The new token is kept even though the gateway answered it with 401.
  EXPECT_EQ(get_current_credentials(session.profile),
            (GatewayCredentials{gateway.url(), SecretString("token-2")}));
}

TEST(PostWithRetry, RefusedConnectionRefreshesToTheAddressTheFileNowNames) {
  FakeGateway gateway;
  Session session(gateway, closed_url());
  // The memory still names the closed port while the file now names the live gateway, as if the
  // gateway had moved.
  session.file.rewrite(Session::fields(gateway.url(), "code-2", "session-2"));
  // The first attempt never reaches this gateway, so the first reply queued is for the exchange.
  gateway.push(Reply::json(200, R"({"bearer_token":"token-2"})"));
  gateway.push(Reply::json(200, R"({"tools":[1]})"));
  FakeClock clock(1'700'000'000);

  auto answer = post_with_retry(session.profile, "/v1/agent-tools/list", json::Object{}, clock);
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(json::write_compact(answer->body), R"({"tools":[1]})");
  // A refused connection goes straight to the refresh, without the pause that follows a broken
  // one.
  EXPECT_TRUE(clock.sleeps().empty());
  EXPECT_EQ(get_current_credentials(session.profile).gateway_url, gateway.url());
}

TEST(PostWithRetry, RefusedConnectionWithoutRefreshIsTheResult) {
  FakeGateway gateway;
  Session session(gateway, closed_url());
  FakeClock clock(1'700'000'000);
  // The file names the same closed port: the refresh's exchange is refused too.
  auto answer = post_with_retry(session.profile, "/v1/agent-tools/list", json::Object{}, clock);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().io_kind(), IoErrorKind::connection_refused);
  EXPECT_TRUE(clock.sleeps().empty());
  // The gateway is here for Session's constructor; a request arriving at it would mean that the
  // closed address was not the one used.
  EXPECT_EQ(gateway.request_count(), 0u);
}

TEST(PostWithRetry, SendsOnceMoreAfterABrokenConnectionOnly) {
  struct Case {
    std::string name;
    std::vector<Reply> replies;
    std::size_t requests;
    std::optional<IoErrorKind> kind;  // none: the final answer is status 200
  };
  // A connection that breaks before an answer, by reset or by closing, is tried a second time and
  // no more. An answer that is too large or has no status is final, and a 500 counts as an answer,
  // so these are sent once.
  const Case cases[] = {
      {"reset twice", {Reply::reset(), Reply::reset()}, 2, IoErrorKind::connection_reset},
      {"reset, then an answer", {Reply::reset(), Reply::json(200, "{}")}, 2, std::nullopt},
      {"closed without answer, then an answer", {Reply::close(), Reply::json(200, "{}")}, 2,
       std::nullopt},
      {"closed twice", {Reply::close(), Reply::close()}, 2, IoErrorKind::unexpected_eof},
      {"too large is final", {Reply::raw(answer_of_size(270337))}, 1, IoErrorKind::invalid_data},
      {"no status is final", {Reply::raw("\r\n\r\n")}, 1, IoErrorKind::other},
      {"status 500 is an answer", {Reply::json(500, "{}")}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    for (const Reply& r : c.replies) gateway.push(r);
    FakeClock clock;
    auto answer = post_with_retry(profile_at(gateway.url()), "/p", json::Object{}, clock);
    EXPECT_EQ(gateway.request_count(), c.requests);
    // One pause of 100 ms lies between two attempts: 2 requests give a list of one entry, 1
    // request gives an empty list.
    const std::vector<std::chrono::milliseconds> pauses(c.requests - 1, 100ms);
    EXPECT_EQ(clock.sleeps(), pauses);
    if (c.kind) {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error().io_kind(), c.kind);
    } else {
      ASSERT_TRUE(answer) << answer.error().text();
    }
  }
}

TEST(PostWithRetry, NeverRetriesATimeOut) {
  FakeGateway gateway;
  gateway.push(Reply::hold());
  FakeClock clock;
  // Called directly because this function takes the time-out as an argument, here one second;
  // post_with_retry takes none.
  auto answer = post_with_transport_retry(profile_at(gateway.url()), "/p", json::Object{}, 1, clock);
  ASSERT_FALSE(answer);
  EXPECT_THAT(answer.error().io_kind(),
              ::testing::AnyOf(IoErrorKind::would_block, IoErrorKind::timed_out));
  EXPECT_EQ(gateway.request_count(), 1u);
  EXPECT_TRUE(clock.sleeps().empty());
}

// Each request is sent with its own time-out, for sending and for receiving alike,
// as the client's socket shows it while the gateway holds the request.
TEST(GatewayTimeOuts, EveryRequestCarriesItsOwnTimeOut) {
  using Send = std::function<bool(const AgentConnectionProfile&, FakeClock&)>;
  // Makes a sender for one tool. The inner lambda holds the name by value, as it is called after
  // this one has returned. The name goes into the body and also to call_with_approval_wait, where
  // the time-out depends on it.
  const auto tool = [](std::string name) -> Send {
    return [name](const AgentConnectionProfile& profile, FakeClock& clock) {
      json::Object body;
      body.append_new("name", name);
      body.append_new("arguments", json::Object{});
      return call_with_approval_wait(profile, name, "/v1/agent-tools/call", body, clock).ok();
    };
  };
  struct Case {
    std::string name;
    Send send;
    std::vector<Reply> replies;
    std::vector<int> seconds;  // of each request in turn
  };
  const Reply ok = Reply::json(200, "{}");
  // Traced for korvela.ask_user: the call has 600 s and gets a 401, the exchange has its own 10 s,
  // the repeated call has 600 s and is told approval_required, and the call after the wait has 600
  // s again. A repeated request thus starts with the full time-out, not with what an earlier one
  // left over.
  const Case cases[] = {
      {"the bootstrap-code exchange",
       [](const AgentConnectionProfile& profile, FakeClock&) {
         // Copied because the profile comes in as const and the one in memory has no bootstrap
         // code to exchange.
         AgentConnectionProfile fresh = profile;
         fresh.bootstrap_code = SecretString("code-1");
         return exchange_bootstrap_code(std::move(fresh)).ok();
       },
       {Reply::json(200, R"({"bearer_token":"token-2"})")},
       {10}},
      {"a listing, sent again after a broken connection",
       [](const AgentConnectionProfile& profile, FakeClock& clock) {
         return post_with_retry(profile, "/v1/agent-tools/list", json::Object{}, clock).ok();
       },
       {Reply::close(), ok},
       {10, 10}},
      {"a tool of the default time-out", tool("korvela.get_rows"), {ok}, {10}},
      {"a tool that waits on a person, through a refresh and an approval", tool("korvela.ask_user"),
       {Reply::json(401, "{}"), Reply::json(200, R"({"bearer_token":"token-2"})"),
        Reply::json(403, R"({"error":"approval_required"})"), ok},
       {600, 10, 600, 600}},
      {"the enrichment preview", tool("korvela.integration.preview_enrichment_column"), {ok}, {120}},
      {"a browser tool", tool("mcp.browser.browser_click"), {ok}, {630}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    // A session and not a bare profile, because the row with the 401 needs a file to refresh from.
    Session session(gateway);
    for (const Reply& r : c.replies) gateway.push(r);
    FakeClock clock(1'700'000'000);
    EXPECT_TRUE(c.send(session.profile, clock));
    // Optional on both sides, so a request recorded without time-outs differs from the expected
    // pair. Comparing the whole vectors also checks how many requests came and in which order.
    std::vector<std::optional<platform::testing::SocketTimeouts>> seen, expected;
    for (const auto& request : gateway.requests()) seen.push_back(request.client_timeouts);
    for (int s : c.seconds) {
      const std::chrono::milliseconds timeout = std::chrono::seconds(s);
      expected.push_back(platform::testing::SocketTimeouts{timeout, timeout});
    }
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace korvela::agent

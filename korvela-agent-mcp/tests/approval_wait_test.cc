/*
 * Runs call_with_approval_wait against a FakeGateway with set answers and a FakeClock, so that
 * minutes of waiting pass at once. Each test checks the answer or error that comes back, the
 * pauses on the clock and the number of requests that reached the gateway. Two kinds of pause meet
 * in one list: 500 ms and more before asking again after approval_required, and 100 ms before a
 * resend after a broken connection.
 */
#include "korvela-agent-mcp/src/lib/approval_wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/writer.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using namespace std::chrono_literals;
using testing::FakeClock;
using testing::FakeGateway;
using testing::Reply;
using Pauses = std::vector<std::chrono::milliseconds>;

constexpr std::string_view kCallPath = "/v1/agent-tools/call";
constexpr std::string_view kApprovalRequired = R"({"error":"approval_required"})";
// The gateway does not send this here: it is the body expected, with status 409, when approval was
// asked for and the next 403 says neither approval_required nor permission_denied.
constexpr std::string_view kCancelled = R"({"error":"approval_cancelled"})";

AgentConnectionProfile profile_at(std::string url) {
  AgentConnectionProfile profile;
  profile.gateway_url = std::move(url);
  profile.bearer_token = SecretString("token-1");
  profile.workspace_id = "ws";
  profile.session_id = "session-1";
  profile.expires_at_unix_seconds = testing::kFarFuture;
  return profile;
}

json::Value call_body(std::string_view name) {
  json::Object body;
  body.append_new("name", name);
  body.append_new("arguments", json::Object{});
  return body;
}

// Only a 403 whose body is an object with the error approval_required starts a wait. What a later
// 403 means depends on that wait: "{}" gives 409 after a pause, but comes back as a plain 403 when
// it is the first answer. The 200 and 500 answers and permission_denied pass through unchanged.
TEST(ApprovalWait, RepeatsWhileApprovalIsRequiredAndReadsTheLastAnswer) {
  struct Case {
    std::string name;
    std::vector<Reply> replies;
    Pauses pauses;
    std::uint16_t status;
    std::string body;
  };
  const Reply required = Reply::json(403, kApprovalRequired);
  const Case cases[] = {
      {"approved after one pause", {required, Reply::json(200, R"({"ok":1})")}, {500ms}, 200, R"({"ok":1})"},
      {"approved after three pauses", {required, required, required, Reply::json(200, "[]")},
       {500ms, 1000ms, 2000ms}, 200, "[]"},
      {"an answer of any other status ends the wait", {required, Reply::json(500, R"({"e":1})")}, {500ms}, 500,
       R"({"e":1})"},
      {"denied after asking", {required, Reply::json(403, R"({"error":"permission_denied","why":"no"})")},
       {500ms}, 403, R"({"error":"permission_denied","why":"no"})"},
      {"cancelled: no error", {required, Reply::json(403, R"({"reason":"x"})")}, {500ms}, 409,
       std::string(kCancelled)},
      {"cancelled: empty object", {required, Reply::json(403, "{}")}, {500ms}, 409, std::string(kCancelled)},
      {"cancelled: empty body", {required, Reply::json(403, "")}, {500ms}, 409, std::string(kCancelled)},
      {"cancelled: error not a text", {required, Reply::json(403, R"({"error":7})")}, {500ms}, 409,
       std::string(kCancelled)},
      {"cancelled: another error", {required, Reply::json(403, R"({"error":"expired"})")}, {500ms}, 409,
       std::string(kCancelled)},
      {"cancelled: body not an object", {required, Reply::json(403, R"(["approval_required"])")}, {500ms}, 409,
       std::string(kCancelled)},
      {"refused at once: denied", {Reply::json(403, R"({"error":"permission_denied"})")}, {}, 403,
       R"({"error":"permission_denied"})"},
      {"refused at once: body not an object", {Reply::json(403, R"("approval_required")")}, {}, 403,
       R"("approval_required")"},
      {"refused at once: another error", {Reply::json(403, R"({"error":"forbidden"})")}, {}, 403,
       R"({"error":"forbidden"})"},
      {"refused at once: no error", {Reply::json(403, "{}")}, {}, 403, "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that replies, requests and pauses do not carry over.
    FakeGateway gateway;
    for (const Reply& r : c.replies) gateway.push(r);
    FakeClock clock;
    auto answer = call_with_approval_wait(profile_at(gateway.url()), "korvela.delete_rows", kCallPath,
                                          call_body("korvela.delete_rows"), clock);
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(json::write_compact(answer->body), c.body);
    EXPECT_EQ(clock.sleeps(), c.pauses);
    // Equal counts mean that the script was used up and nothing was sent after the final answer.
    EXPECT_EQ(gateway.request_count(), c.replies.size());
    // Each repeat has to carry the same path and body as the first send.
    for (const auto& request : gateway.requests()) {
      EXPECT_EQ(request.path(), kCallPath);
      EXPECT_EQ(request.body(), R"({"name":"korvela.delete_rows","arguments":{}})");
    }
  }
}

// The deadline is looked at only before a pause: the answer that arrives after it
// is the result, unchanged.
TEST(ApprovalWait, BacksOffToFiveSecondsUntilTheDeadline) {
  FakeGateway gateway;
  // A responder instead of a queue, so that the answers do not run out before the deadline ends
  // the wait.
  gateway.set_responder([](const testing::Request&) { return Reply::json(403, kApprovalRequired); });
  FakeClock clock;
  auto answer = call_with_approval_wait(profile_at(gateway.url()), "korvela.delete_rows", kCallPath,
                                        call_body("korvela.delete_rows"), clock);
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 403);
  EXPECT_EQ(json::write_compact(answer->body), kApprovalRequired);

  // 0.5 + 1 + 2 + 4 = 7.5 s, then 5 s pauses: after 58 of them 297.5 s have
  // passed, so one more pause is made and its answer ends the call at 302.5 s.
  Pauses expected = {500ms, 1000ms, 2000ms, 4000ms};
  expected.insert(expected.end(), 59, 5000ms);
  EXPECT_EQ(clock.sleeps(), expected);
  // 4 growing and 59 full pauses make 63, and the first send brings the requests to 64.
  EXPECT_EQ(gateway.request_count(), expected.size() + 1);
}

TEST(ApprovalWait, ASlowFirstAnswerPastTheDeadlineIsNotWaitedOn) {
  FakeGateway gateway;
  FakeClock clock;
  gateway.set_responder([&clock](const testing::Request&) {
    // Runs on the gateway's thread while the client waits, so the first answer comes in at 301 s,
    // past the 297.5 s at which the test above still makes a pause.
    clock.advance(301s);
    return Reply::json(403, kApprovalRequired);
  });
  auto answer = call_with_approval_wait(profile_at(gateway.url()), "korvela.delete_rows", kCallPath,
                                        call_body("korvela.delete_rows"), clock);
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 403);
  EXPECT_TRUE(clock.sleeps().empty());
  EXPECT_EQ(gateway.request_count(), 1u);
}

// With each connection reset, a second request shows that the tool was resent, and the exact count
// shows that it was resent only once. list_import_stop begins like list_providers, yet it is
// expected to go out a single time.
TEST(ApprovalWait, ResendsAfterABrokenConnectionOnlyToolsSafeToSendTwice) {
  struct Case {
    std::string name;
    std::size_t requests;
  };
  const Case cases[] = {
      {"korvela.get_rows", 2},
      {"korvela.integration.list_providers", 2},
      {"health", 2},
      {"korvela.delete_rows", 1},
      {"korvela.message_bot", 1},
      {"korvela.integration.list_import_stop", 1},
      {"korvela.integration.preview_enrichment_column", 1},
      {"mcp.browser.browser_snapshot", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    gateway.push(Reply::reset());
    // Meets the resend; with an empty queue that connection would be closed instead, and the error
    // would be another kind than connection_reset.
    gateway.push(Reply::reset());
    FakeClock clock;
    auto answer = call_with_approval_wait(profile_at(gateway.url()), c.name, kCallPath, call_body(c.name), clock);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().io_kind(), IoErrorKind::connection_reset);
    EXPECT_EQ(gateway.request_count(), c.requests);
    // One pause fewer than requests: 2 sends give a single 100 ms, 1 send gives an empty list.
    EXPECT_EQ(clock.sleeps(), Pauses(c.requests - 1, 100ms));
  }
}

// Waiting for approval does not use up the resend. In the first case the 403 brings a 500 ms
// pause, the next send is reset, and 100 ms later it is repeated and answered 200. In the second,
// both tries after the approval pause break, which ends the call in an error. delete_rows is sent
// again after the 403, but not after the reset.
TEST(ApprovalWait, EachRepeatedSendHasItsOwnTransportRetry) {
  struct Case {
    std::string name;
    std::vector<Reply> replies;
    Pauses pauses;
    std::optional<IoErrorKind> failure;  // none: answered 200
  };
  const Reply required = Reply::json(403, kApprovalRequired);
  const Case cases[] = {
      {"korvela.get_rows", {required, Reply::reset(), Reply::json(200, "{}")}, {500ms, 100ms}, std::nullopt},
      {"korvela.get_rows", {required, Reply::close(), Reply::close()}, {500ms, 100ms}, IoErrorKind::unexpected_eof},
      {"korvela.delete_rows", {required, Reply::reset()}, {500ms}, IoErrorKind::connection_reset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    for (const Reply& r : c.replies) gateway.push(r);
    FakeClock clock;
    auto answer = call_with_approval_wait(profile_at(gateway.url()), c.name, kCallPath, call_body(c.name), clock);
    EXPECT_EQ(clock.sleeps(), c.pauses);
    EXPECT_EQ(gateway.request_count(), c.replies.size());
    if (c.failure) {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error().io_kind(), c.failure);
    } else {
      ASSERT_TRUE(answer) << answer.error().text();
      EXPECT_EQ(answer->status, 200);
    }
  }
}

}  // namespace
}  // namespace korvela::agent

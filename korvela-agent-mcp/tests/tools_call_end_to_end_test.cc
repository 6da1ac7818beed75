// Tool calls through the real program against the test gateway: the exact reply
// line for every outcome at the gateway.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/writer.h"
#include "platform/testing/child_process.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using namespace std::chrono_literals;
using testing::FakeGateway;
using testing::ProfileFields;
using testing::ProfileFile;
using testing::Reply;

constexpr std::string_view kExchanged = R"({"bearer_token":"token-1"})";
// The summary expected for rows_body, whose rows are empty and which names no table.
constexpr std::string_view kWindowSummary = "table: 0 of 0 rows. Rows are in structuredContent.";
const std::string kE = "\xc3\xa9";  // two bytes, one character

// {"rows":[],"pad":"..."} of exactly `size` bytes, its pad of two-byte characters
// when `wide`.
std::string rows_body(std::size_t size, bool wide = false) {
  // The frame around the pad takes 20 bytes, 18 before it and 2 after, so size must be at least 20
  // or the subtraction wraps round. A size of 4096 leaves a pad of 4076.
  const std::size_t pad = size - 20;
  std::string filler;
  if (wide) {
    // Two-byte characters cannot fill an odd pad, so one x makes up the difference: 4097 bytes
    // leave 4077, which is one x and 2038 characters of two bytes.
    if (pad % 2) filler += 'x';
    for (std::size_t i = 0; i < pad / 2; ++i) filler += kE;
  } else {
    filler.assign(pad, 'x');
  }
  return R"({"rows":[],"pad":")" + filler + "\"}";
}

// Bodies that are no object, of exactly `size` bytes: ["..."], "..." and 100...0
// (an integer too large for 64 bits, which keeps its text).
std::string array_body(std::size_t size) { return "[\"" + std::string(size - 4, 'x') + "\"]"; }
// The two quotes count towards the size, so size must be at least 2.
std::string string_body(std::size_t size) { return "\"" + std::string(size - 2, 'x') + "\""; }
std::string number_body(std::size_t size) { return "1" + std::string(size - 1, '0'); }

// Leaves the outer object open, so that each helper below can add its own members and close it.
// The text is escaped here and must be passed in plain.
std::string text_item(std::string_view text) {
  return R"({"content":[{"type":"text","text":)" + json::write_string(text) + "}]";
}
// The body goes in as it stands, so it must already be in the compact form the program writes. A
// small object thus appears twice in a reply: escaped as text, and again as JSON.
std::string success(std::string_view text, std::string_view body) {
  return text_item(text) + ",\"structuredContent\":" + std::string(body) + "}";
}
std::string text_alone(std::string_view text) { return text_item(text) + "}"; }
std::string failure(std::string_view text) { return text_item(text) + ",\"isError\":true}"; }
// The order of members matters, as whole lines are compared: isError comes before
// structuredContent.
std::string failure_with(std::string_view text, std::string_view body) {
  return text_item(text) + ",\"isError\":true,\"structuredContent\":" + std::string(body) + "}";
}
std::string tool_failed(int status, std::string_view body) {
  return "Korvela tool failed (" + std::to_string(status) + "): " + std::string(body);
}

// Carries id 1, which reply_line expects back, and ends with the line end that completes the
// message.
std::string call_line(std::string_view tool) {
  return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":)" + json::write_string(tool) +
         R"(,"arguments":{"q":1}}})" + "\n";
}
std::string reply_line(std::string_view result) {
  return R"({"jsonrpc":"2.0","id":1,"result":)" + std::string(result) + "}\n";
}

// Runs the program against the gateway, whose first answer is the exchange's.
platform::testing::ChildOutcome run_server(FakeGateway& gateway, std::string_view input,
                                           std::chrono::milliseconds limit = 10s) {
  ProfileFields fields;
  // The profile is written anew for each run because it holds the address of this run's gateway.
  fields.gateway_url = gateway.url();
  ProfileFile file(fields);
  auto outcome = platform::testing::run_child(KORVELA_AGENT_MCP_BINARY, {"--profile", file.path()}, input, limit);
  // The message after the check is built only when the check fails, so error() is not called on a
  // good outcome.
  EXPECT_TRUE(outcome) << platform::io::describe(outcome.error());
  return outcome ? std::move(*outcome) : platform::testing::ChildOutcome{};
}

// One call to the program: the replies are the gateway's answers after the exchange, in order, and
// result is the exact JSON expected as the reply's result member.
struct ShapeCase {
  std::string name;
  std::string tool;
  std::vector<Reply> replies;
  std::string result;
};

// Each case gets its own gateway and its own run of the program, so no token or queued answer
// passes from one case to the next.
void run_shape_cases(const std::vector<ShapeCase>& cases) {
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    // Must be queued first, because the program exchanges its code before it sends the call.
    gateway.push(Reply::json(200, kExchanged));
    for (const Reply& r : c.replies) gateway.push(r);
    auto outcome = run_server(gateway, call_line(c.tool));
    // Compares every byte, so an extra line or a missing line end fails too.
    EXPECT_EQ(outcome.out, reply_line(c.result));
    // A failed tool call is an ordinary reply: the program still ends with 0 and writes nothing to
    // its error output.
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.err, "");
  }
}

// Covers two limits on the body. Up to 4096 bytes an object is repeated as text; above that the
// text is a summary, and above 49152 the call fails. A body with a content member is passed on
// unchanged, but the upper limit is applied first, as the last case shows: its frame is 14 bytes,
// so 49153 - 14 letters make it one byte too large.
TEST(ToolsCallEndToEnd, SuccessfulAnswersBecomeTextAndStructuredContent) {
  const std::string at_threshold = rows_body(4096);
  const std::string over_threshold = rows_body(4097);
  // Holds only 2058 characters in its 4096 bytes, so this pair of cases would fail if the limit
  // counted characters instead of bytes.
  const std::string wide_at_threshold = rows_body(4096, true);
  const std::string wide_over_threshold = rows_body(4097, true);
  const std::string at_cap = rows_body(49152, true);
  run_shape_cases({
      {"small object", "korvela.get_rows", {Reply::json(200, R"({"a":1.50,"b":"x"})")},
       success(R"({"a":1.50,"b":"x"})", R"({"a":1.50,"b":"x"})")},
      {"empty body", "korvela.delete_rows", {Reply::json(200, "")}, success("{}", "{}")},
      {"content passed through", "korvela.get_rows", {Reply::json(200, R"({"content":[],"isError":true,"z":0})")},
       R"({"content":[],"isError":true,"z":0})"},
      {"content of any type passed through", "korvela.get_rows",
       {Reply::json(200, R"({"structuredContent":[1],"content":"x"})")}, R"({"structuredContent":[1],"content":"x"})"},
      {"4096 bytes stay text", "korvela.get_rows", {Reply::json(200, at_threshold)},
       success(at_threshold, at_threshold)},
      {"4097 bytes are summarised", "korvela.get_rows", {Reply::json(200, over_threshold)},
       success(kWindowSummary, over_threshold)},
      {"4096 bytes of two-byte characters stay text", "korvela.get_rows", {Reply::json(200, wide_at_threshold)},
       success(wide_at_threshold, wide_at_threshold)},
      {"4097 bytes of two-byte characters are summarised", "korvela.get_rows",
       {Reply::json(200, wide_over_threshold)}, success(kWindowSummary, wide_over_threshold)},
      {"49152 bytes pass the cap", "korvela.get_rows", {Reply::json(200, at_cap)}, success(kWindowSummary, at_cap)},
      {"49153 bytes are too large", "korvela.get_rows", {Reply::json(200, rows_body(49153, true))},
       failure("Korvela tool result too large (49153 bytes, max 49152). Narrow the call.")},
      {"too large even with content", "korvela.get_rows",
       {Reply::json(200, R"({"content":")" + std::string(49153 - 14, 'x') + "\"}")},
       failure("Korvela tool result too large (49153 bytes, max 49152). Narrow the call.")},
  });
}

// Clients refuse a result whose structured content is not an object, so such an
// answer travels as its compact text alone, at any size the cap lets through: a
// summary would point to structured content that is not there.
TEST(ToolsCallEndToEnd, AnswersThatAreNoObjectTravelAsTextAlone) {
  // The text is the value written out again, not the bytes received: [1, 2.50, -0] loses its
  // spaces and its minus sign, but 2.50 keeps its last zero.
  std::vector<ShapeCase> cases = {
      {"array of numbers", "korvela.get_rows", {Reply::json(200, "[1, 2.50, -0]")}, text_alone("[1,2.50,0]")},
      {"string", "korvela.get_rows", {Reply::json(200, R"("done")")}, text_alone(R"("done")")},
      {"null", "korvela.get_rows", {Reply::json(200, "null")}, text_alone("null")},
      {"false", "korvela.get_rows", {Reply::json(200, "false")}, text_alone("false")},
      {"49153-byte array is too large", "korvela.get_rows", {Reply::json(200, array_body(49153))},
       failure("Korvela tool result too large (49153 bytes, max 49152). Narrow the call.")},
  };
  const struct {
    const char* kind;
    std::string (*body)(std::size_t);
  } kinds[] = {{"array", array_body}, {"string", string_body}, {"number", number_body}};
  for (const auto& kind : kinds) {
    // One size on each side of the summary limit and one at the upper limit. At 4097 bytes an
    // object would be summarised, while these must still travel whole.
    for (std::size_t size : {std::size_t{4096}, std::size_t{4097}, std::size_t{49152}}) {
      const std::string body = kind.body(size);
      cases.push_back({std::to_string(size) + "-byte " + kind.kind, "korvela.get_rows", {Reply::json(200, body)},
                       text_alone(body)});
    }
  }
  run_shape_cases(cases);
}

// Any status but 200 is a failure, even 201. The body is repeated as structured content when it is
// an object, except for health and count_rows, which give the text alone. An empty body is treated
// as {}.
TEST(ToolsCallEndToEnd, OtherStatusesAreToolFailures) {
  // The program's own body for a cancelled approval. After a 403 with approval_required the call
  // is sent again, and when that second answer is a 403 too, the reply shows status 409 with this
  // body in place of the gateway's "gone".
  const std::string cancelled = R"({"error":"approval_cancelled"})";
  run_shape_cases({
      {"201 with an object", "korvela.insert_rows", {Reply::json(201, R"({"id":"r1"})")},
       failure_with(tool_failed(201, R"({"id":"r1"})"), R"({"id":"r1"})")},
      {"500 with an object", "korvela.get_rows", {Reply::json(500, R"({"error":"boom"})")},
       failure_with(tool_failed(500, R"({"error":"boom"})"), R"({"error":"boom"})")},
      {"404 with an empty body", "korvela.get_rows", {Reply::json(404, "")}, failure_with(tool_failed(404, "{}"), "{}")},
      {"403 refused at once", "korvela.delete_rows", {Reply::json(403, R"({"error":"permission_denied"})")},
       failure_with(tool_failed(403, R"({"error":"permission_denied"})"), R"({"error":"permission_denied"})")},
      {"403 with a body that is no object", "korvela.delete_rows", {Reply::json(403, R"(["x"])")},
       failure(tool_failed(403, R"(["x"])"))},
      {"500 with an array", "korvela.get_rows", {Reply::json(500, "[1]")}, failure(tool_failed(500, "[1]"))},
      {"health without data", "korvela.health", {Reply::json(503, R"({"status":"down"})")},
       failure(tool_failed(503, R"({"status":"down"})"))},
      {"count_rows without data", "korvela.count_rows", {Reply::json(500, R"({"error":"x"})")},
       failure(tool_failed(500, R"({"error":"x"})"))},
      {"approval cancelled", "korvela.delete_rows",
       {Reply::json(403, R"({"error":"approval_required"})"), Reply::json(403, R"({"error":"gone"})")},
       failure_with(tool_failed(409, cancelled), cancelled)},
      {"health succeeds like any tool", "korvela.health", {Reply::json(200, R"({"ok":true})")},
       success(R"({"ok":true})", R"({"ok":true})")},
  });
}

// These texts are fixed by the program, so they are compared in full. A tool that may be resent
// needs two closes queued, one for each try, while delete_rows gives up after the first.
TEST(ToolsCallEndToEnd, TransportFailuresNameTheGateway) {
  // The body alone is 270338 bytes with its quotes, past the 262144 that are read. The reply
  // therefore reports the read limit, not the smaller limit on tool results.
  std::string over_read_cap = "HTTP/1.1 200 OK\r\n\r\n\"" + std::string(270336, 'x') + "\"";
  run_shape_cases({
      {"closed without an answer", "korvela.delete_rows", {Reply::close()},
       failure("Korvela gateway unreachable: Korvela gateway closed the connection without a response")},
      {"closed twice for a tool safe to resend", "korvela.get_rows", {Reply::close(), Reply::close()},
       failure("Korvela gateway unreachable: Korvela gateway closed the connection without a response")},
      {"answer over the read cap", "korvela.get_rows", {Reply::raw(over_read_cap)},
       failure("Korvela gateway unreachable: Korvela gateway response too large (max 262144 bytes)")},
      {"answer without a blank line", "korvela.get_rows", {Reply::raw("HTTP/1.1 200 OK\r\n{}")},
       failure("Korvela gateway unreachable: invalid gateway response")},
      {"answer without a status word", "korvela.get_rows", {Reply::raw("HTTP/1.1\r\n\r\n{}")},
       failure("Korvela gateway unreachable: missing status")},
  });
}

// The texts of these failures come from the platform and the readers; only their
// prefixes are the program's own.
TEST(ToolsCallEndToEnd, ReaderAndSystemFailuresKeepTheirOwnText) {
  struct Case {
    std::string name;
    std::string tool;
    std::vector<Reply> replies;
    // Tells two groups apart: a connection that breaks is "unreachable", while an answer that
    // arrives but cannot be read is an "error".
    std::string prefix;
  };
  const Case cases[] = {
      {"reset", "korvela.delete_rows", {Reply::reset()}, "Korvela gateway unreachable: "},
      {"reset twice for a tool safe to resend", "korvela.get_rows", {Reply::reset(), Reply::reset()},
       "Korvela gateway unreachable: "},
      {"status word not a number", "korvela.get_rows", {Reply::raw("HTTP/1.1 2OO OK\r\n\r\n{}")},
       "Korvela gateway error: "},
      {"status word above 65535", "korvela.get_rows", {Reply::raw("HTTP/1.1 65536 OK\r\n\r\n{}")},
       "Korvela gateway error: "},
      {"body not JSON", "korvela.get_rows", {Reply::raw("HTTP/1.1 200 OK\r\n\r\n{oops}")}, "Korvela gateway error: "},
      {"answer not UTF-8", "korvela.get_rows", {Reply::raw("HTTP/1.1 200 OK\r\n\r\n\"\xff\"")},
       "Korvela gateway error: "},
  };
  // Ends just inside the opening quote of the text, so that a case's prefix can follow directly.
  const std::string head = R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":")";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGateway gateway;
    gateway.push(Reply::json(200, kExchanged));
    for (const Reply& r : c.replies) gateway.push(r);
    auto outcome = run_server(gateway, call_line(c.tool));
    EXPECT_THAT(outcome.out, ::testing::StartsWith(head + c.prefix));
    EXPECT_THAT(outcome.out, ::testing::EndsWith(R"("}],"isError":true}})" "\n"));
    // The tail checked above is 21 bytes with its line end, so this asks for at least two bytes
    // between the prefix and the tail.
    EXPECT_GT(outcome.out.size(), head.size() + c.prefix.size() + 22) << "the failure's own text is missing";
    // The exchange plus one request for each queued answer. This shows that the reset is retried
    // once for get_rows and not for delete_rows, and that an unreadable answer is not retried even
    // for get_rows.
    EXPECT_EQ(gateway.request_count(), 1 + c.replies.size());
  }
}

TEST(ToolsCallEndToEnd, AGatewayThatDoesNotAnswerTimesOut) {
  FakeGateway gateway;
  gateway.push(Reply::json(200, kExchanged));
  // Takes the request but gives no answer, so that the program's own time limit has to end the
  // call.
  gateway.push(Reply::hold());
  // The timeout listed for get_rows is 10 seconds, the same as run_server's default limit, so the
  // child is given longer to report the timeout itself.
  auto outcome = run_server(gateway, call_line("korvela.get_rows"), 30s);
  EXPECT_EQ(outcome.out, reply_line(failure("Korvela gateway timed out")));
  // The exchange and a single call: a timeout is not retried, though get_rows may be resent after
  // a broken connection.
  EXPECT_EQ(gateway.request_count(), 2u);
}

// The reasons that call_tool gives for refusing a request do not reach the client. All four lines
// get the same general error, each with its own id, and the program goes on to the next line.
TEST(ToolsCallEndToEnd, MalformedCallsGetTheGatewayErrorReply) {
  FakeGateway gateway;
  // No answer is queued for a call, as none of these lines may reach the gateway; the count at the
  // end allows for the exchange alone.
  gateway.push(Reply::json(200, kExchanged));
  const std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})" "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":"korvela.get_rows"})" "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"arguments":{}}})" "\n"
      R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":5}})" "\n";
  auto outcome = run_server(gateway, input);
  std::string expected;
  // Built in the order of the input lines, so replies that are swapped or missing fail the
  // comparison.
  for (int id = 1; id <= 4; ++id) {
    expected += R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                R"(,"error":{"code":-32000,"message":"Gateway error"}})" "\n";
  }
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(gateway.request_count(), 1u);
}

}  // namespace
}  // namespace korvela::agent

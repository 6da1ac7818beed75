/*
 * Runs call_tool in this process against a fake gateway and a fake clock. Each case builds a
 * request from JSON text, passes it with a fixed profile, and then looks both at the result and at
 * what reached the gateway. Malformed requests come back as errors before anything is sent, while
 * a gateway that cannot be reached comes back as an ordinary result marked isError.
 */
#include "korvela-agent-mcp/src/lib/tool_call.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using testing::FakeClock;
using testing::FakeGateway;
using testing::Reply;

AgentConnectionProfile profile_at(std::string url) {
  AgentConnectionProfile profile;
  profile.gateway_url = std::move(url);
  profile.bearer_token = SecretString("token-1");
  profile.workspace_id = "ws";
  profile.session_id = "session-1";
  profile.expires_at_unix_seconds = testing::kFarFuture;
  return profile;
}

// Text that does not parse marks the test as failed but still gives a default value, so the caller
// goes on.
json::Value parse(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value) << text;
  return value ? std::move(*value) : json::Value();
}

// The messages tell apart a request with no params from one whose params give no usable name.
// Params that are a bare string, and a name that is a number or null, count as a missing tool.
TEST(CallTool, RefusesRequestsWithoutParamsOrToolName) {
  struct Case {
    std::string request;
    std::string_view message;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})", kMissingParams},
      {R"({"id":1,"params":"korvela.get_rows"})", kMissingTool},
      {R"({"id":1,"params":{}})", kMissingTool},
      {R"({"id":1,"params":{"arguments":{}}})", kMissingTool},
      {R"({"id":1,"params":{"name":7}})", kMissingTool},
      {R"({"id":1,"params":{"name":null}})", kMissingTool},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // A new gateway for each case lets the request count below start from zero.
    FakeGateway gateway;
    FakeClock clock;
    auto result = call_tool(profile_at(gateway.url()), parse(c.request), clock);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AgentError::io(IoErrorKind::invalid_input, c.message));
    EXPECT_EQ(gateway.request_count(), 0u);
  }
}

TEST(CallTool, SendsNameAndArgumentsOrHealthAlone) {
  struct Case {
    std::string params;
    std::string path;
    std::string body;
  } cases[] = {
      {R"({"name":"korvela.get_rows"})", "/v1/agent-tools/call", R"({"name":"korvela.get_rows","arguments":{}})"},
      {R"({"name":"korvela.get_rows","arguments":null})", "/v1/agent-tools/call",
       R"({"name":"korvela.get_rows","arguments":null})"},
      {R"({"arguments":[1,"x"],"name":"korvela.get_rows","extra":true})", "/v1/agent-tools/call",
       R"({"name":"korvela.get_rows","arguments":[1,"x"]})"},
      {R"({"name":"korvela.insert_rows","arguments":{"z":1.50,"a":"caf\u00e9"}})", "/v1/agent-tools/call",
       "{\"name\":\"korvela.insert_rows\",\"arguments\":{\"z\":1.50,\"a\":\"caf\xc3\xa9\"}}"},
      {R"({"name":"korvela.health","arguments":{"deep":true}})", "/v1/agent-tools/health", "{}"},
      {R"({"name":"korvela.health "})", "/v1/agent-tools/call", R"({"name":"korvela.health ","arguments":{}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    FakeGateway gateway;
    gateway.push(Reply::json(200, "{}"));
    FakeClock clock;
    auto result = call_tool(profile_at(gateway.url()), parse(R"({"id":1,"params":)" + c.params + "}"), clock);
    ASSERT_TRUE(result) << result.error().text();
    const auto requests = gateway.requests();
    // Stops here on any other count, since the lines below read the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path(), c.path);
    EXPECT_EQ(requests[0].body(), c.body);
  }
}

// A refused connection cannot be met through the program, whose start-up exchange
// needs a listening gateway; it is shaped like every other I/O failure.
TEST(CallTool, ARefusedConnectionIsAnUnreachableGateway) {
  std::string url;
  {
    FakeGateway gone;
    // The address is kept past the end of this block, where the gateway is destroyed, so that
    // nothing listens there when the calls are made.
    url = gone.url();
  }
  for (std::string_view tool : {"korvela.get_rows", "korvela.delete_rows", "korvela.health"}) {
    SCOPED_TRACE(tool);
    FakeClock clock;
    auto request = parse(R"({"id":1,"params":{"name":")" + std::string(tool) + R"("}})");
    auto result = call_tool(profile_at(url), request, clock);
    ASSERT_TRUE(result) << result.error().text();
    const std::string written = json::write_compact(*result);
    // The words between this prefix and the suffix checked next come from the system and differ by
    // platform, so they are left open.
    EXPECT_THAT(written, ::testing::StartsWith(R"({"content":[{"type":"text","text":"Korvela gateway unreachable: )"));
    EXPECT_THAT(written, ::testing::EndsWith(R"("}],"isError":true})"));
    // No wait is made before giving up, not even for the reading tools, which may be retried.
    EXPECT_TRUE(clock.sleeps().empty());
  }
}

}  // namespace
}  // namespace korvela::agent

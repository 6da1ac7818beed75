#include "korvela-agent-mcp/src/lib/dispatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "korvela-agent-mcp/src/lib/flat_tool_names.h"
#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"

namespace korvela::agent {
namespace {

using namespace std::chrono_literals;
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

// The pause before the second try after a reset is slept on the clock the caller
// passed, on every path from a line to the gateway.
TEST(Dispatch, GatewayPausesSleepOnTheCallersClock) {
  using Handle = std::function<JsonRpcReply(const AgentConnectionProfile&, std::string_view, FakeClock&)>;
  const Handle plain = [](const AgentConnectionProfile& p, std::string_view line, FakeClock& clock) {
    return handle_line(p, line, clock);
  };
  const Handle flat = [](const AgentConnectionProfile& p, std::string_view line, FakeClock& clock) {
    FlatToolNames names{{"korvela_health", "korvela.health"}};
    return handle_message_flat(p, line, names, clock);
  };
  struct Case {
    std::string_view line;
    const Handle* handle;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", &plain},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", &flat},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvela.health"}})", &plain},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvela_health"}})", &flat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeGateway gateway;
    gateway.push(Reply::reset());
    gateway.push(Reply::json(200, R"({"tools":[]})"));
    FakeClock clock;
    const JsonRpcReply reply = (*c.handle)(profile_at(gateway.url()), c.line, clock);
    EXPECT_EQ(reply.kind, JsonRpcReply::Kind::success);
    EXPECT_EQ(gateway.request_count(), 2u);
    EXPECT_EQ(clock.sleeps(), std::vector<std::chrono::milliseconds>{100ms});
  }
}

}  // namespace
}  // namespace korvela::agent

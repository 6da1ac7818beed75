// The exchange that scripts/demo scripts against the development gateway
// (initialize, tools/list, tools/call): the real program's replies, byte for byte,
// are the committed ones. The Linux and the Windows suites hold their builds to
// the same file, so both builds answer alike.
#include <gtest/gtest.h>

#include "korvela-agent-mcp/testing/dev_gateway.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "korvela-agent-mcp/tests/embedded/demo_exchange.h"
#include "platform/testing/child_process.h"

namespace korvela::agent {
namespace {

using namespace std::chrono_literals;

TEST(DemoExchange, RepliesAreTheCommittedBytes) {
  testing::DevGateway dev;
  testing::FakeGateway gateway;
  gateway.set_responder([&dev](const testing::Request& request) { return dev.answer(request); });
  testing::ProfileFields fields;
  fields.gateway_url = gateway.url();
  const testing::ProfileFile profile(fields);

  auto run = platform::testing::run_child(KORVELA_AGENT_MCP_BINARY, {"--profile", profile.path()},
                                          testing::demo_requests(), 20s);
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->timed_out);
  EXPECT_EQ(run->out, testing::demo_replies());
  EXPECT_EQ(run->err, "");
  EXPECT_EQ(run->exit_status, 0);
}

}  // namespace
}  // namespace korvela::agent

// One tools/call through the server's handling against an in-process gateway on
// loopback, beside a bare connect-send-receive of the same request and answer
// bytes, for a 1 KB and a 40 KB answer; the ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/table_window_call.h"
#include "bench/timing_reporter.h"

#include "korvela-agent-mcp/src/gateway/http_client.h"
#include "korvela-agent-mcp/src/lib/dispatch.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/writer.h"
#include "platform/net/tcp.h"

namespace {

namespace agent = korvela::agent;
namespace net = korvela::platform::net;

using korvela::bench::answer_body;
using korvela::bench::kCallLine;

// Holds what one answer size needs: a gateway replying with a body of about that size, a profile
// that points at it, and the request bytes to replay. The responder captures this, so a Setup must
// stay at its address.
struct Setup {
  explicit Setup(std::size_t size) : body(answer_body(size)) {
    gateway.set_responder([this](const agent::testing::Request&) { return agent::testing::Reply::json(200, body); });
    profile.gateway_url = gateway.url();
    profile.bearer_token = agent::SecretString("token-1");
    profile.workspace_id = "ws";
    profile.session_id = "session-1";
    profile.expires_at_unix_seconds = agent::testing::kFarFuture;
    address = agent::parse_gateway_url(gateway.url())->address;
    // The bare round trip sends exactly what the server sends.
    (void)agent::handle_line(profile, kCallLine);
    // front() needs the call above to have reached the gateway; it takes the first request
    // recorded there.
    request = gateway.requests().front().bytes;
  }
  std::string body;
  // Declared after body, so it is destroyed before the text its responder reads.
  agent::testing::FakeGateway gateway;
  agent::AgentConnectionProfile profile;
  net::SocketAddress address;
  std::string request;
};

Setup& setup(std::int64_t size) {
  // One Setup per size, shared by both benchmarks and fetched ahead of their timed loops. The
  // unique_ptr keeps each one in place when the map changes.
  static std::map<std::int64_t, std::unique_ptr<Setup>> setups;
  auto& s = setups[size];
  if (!s) s = std::make_unique<Setup>(static_cast<std::size_t>(size));
  return *s;
}

void ToolsCall(benchmark::State& state) {
  Setup& s = setup(state.range(0));
  for (auto _ : state) {
    agent::JsonRpcReply reply = agent::handle_line(s.profile, kCallLine);
    std::string line = agent::write_reply(reply);
    benchmark::DoNotOptimize(line);
  }
}

// bare_round_trip connects anew in each iteration, so the cost of connecting is part of the time.
void BareRoundTrip(benchmark::State& state) {
  Setup& s = setup(state.range(0));
  for (auto _ : state) {
    if (!korvela::bench::bare_round_trip(s.address, s.request)) {
      state.SkipWithError("loopback round trip failed");
      return;
    }
  }
}

using korvela::bench::kLargeAnswer;
using korvela::bench::kSmallAnswer;
BENCHMARK(ToolsCall)->Arg(kSmallAnswer)->Arg(kLargeAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareRoundTrip)->Arg(kSmallAnswer)->Arg(kLargeAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

// Times are looked up by benchmark name and argument, such as ToolsCall/1024 and ToolsCall/40960;
// no suffix is passed, because neither benchmark uses real time.
int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    korvela::bench::print_answer_ratios(times, "ToolsCall", "tools/call", "BareRoundTrip", "bare round trip");
  });
}

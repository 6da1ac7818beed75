// One tools/call through the server's handling against an in-process gateway on
// loopback, beside a bare connect-send-receive of the same request and answer
// bytes, for a 1 KB and a 40 KB answer; the ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <span>
#include <string>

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

// Setup sends this line once to capture the request bytes, and ToolsCall then times the same line,
// so both benchmarks carry one request. Its page_size has no effect on the answer, since the
// gateway replies with a fixed body.
constexpr std::string_view kCallLine =
    R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"korvela.table_window",)"
    R"("arguments":{"table":"Leads","page_size":20}}})";

// A table window of about `size` bytes: small ones go back as their JSON text,
// large ones as a summary.
std::string answer_body(std::size_t size) {
  std::string out = R"({"tableName":"Leads","rowCount":100000,"hasMore":true,"rows":[)";
  // The subtraction is unsigned, so `size` must be at least 60. For 1024 the loop runs while the
  // text is under 964 bytes: it stops after 15 rows at 1021, and the 22-byte tail makes 1043.
  for (int i = 0; out.size() < size - 60; ++i) {
    if (i) out += ',';
    out += R"({"id":"row_)" + std::to_string(i) + R"(","name":"Person )" + std::to_string(i) +
           R"(","email":"person)" + std::to_string(i) + R"(@example.com"})";
  }
  out += R"(],"nextCursor":"c_20"})";
  return out;
}

// The responder captures `this`, so a Setup must stay at one address for as long as its gateway
// answers; setup() keeps it behind a unique_ptr for that reason.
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
    // This gateway has seen no request before the call above, so the front one is that call's. The
    // responder must be set and the profile filled before it.
    request = gateway.requests().front().bytes;
  }
  // Declared before the gateway so that it is destroyed after it: the responder reads this string
  // for each answer.
  std::string body;
  agent::testing::FakeGateway gateway;
  agent::AgentConnectionProfile profile;
  net::SocketAddress address;
  std::string request;
};

// Builds the gateway and answer for a size on first use and returns the same object afterwards.
// Callers fetch it before their timed loop, which keeps the building out of the measurement.
Setup& setup(std::int64_t size) {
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

// Opens a new connection in each iteration. Closing the sending side marks the end of the request.
void BareRoundTrip(benchmark::State& state) {
  Setup& s = setup(state.range(0));
  char buffer[8192];
  for (auto _ : state) {
    auto stream = net::TcpStream::connect(s.address);
    if (!stream || !stream->send_all(s.request) || !stream->shutdown_send()) {
      state.SkipWithError("loopback round trip failed");
      return;
    }
    std::size_t received = 0;
    for (;;) {
      auto n = stream->receive(std::span<char>(buffer, sizeof buffer));
      // The answer's length is not parsed, so the loop reads until the gateway closes the
      // connection, seen as a count of zero.
      if (!n || *n == 0) break;
      received += *n;
    }
    benchmark::DoNotOptimize(received);
  }
}

// The arguments become part of the names, as in "ToolsCall/40960", and main looks the times up by
// those exact names.
BENCHMARK(ToolsCall)->Arg(1024)->Arg(40 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareRoundTrip)->Arg(1024)->Arg(40 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    for (const char* size : {"1024", "40960"}) {
      std::string call_name = "ToolsCall/", bare_name = "BareRoundTrip/";
      call_name += size;
      bare_name += size;
      auto call = times.time_of(call_name);
      auto bare = times.time_of(bare_name);
      // A size whose two sides did not both run, for example under a benchmark filter, is left out
      // while the other is still printed.
      if (!call || !bare) continue;
      std::printf("answer %5s bytes  tools/call %8.1f us  bare round trip %8.1f us  ratio %.2f\n", size, *call,
                  *bare, *call / *bare);
    }
  });
}

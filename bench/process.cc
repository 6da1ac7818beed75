// One tools/call through the real server: its line written to the program's
// standard input and its reply line read from its standard output, against an
// in-process gateway on loopback. Beside it, what the call cannot do without: the
// bare connect-send-receive of the same request and answer bytes, plus one hop of
// the same reply line through a long-running `cat` (written to it, read back).
// For a 1 KB and a 40 KB answer; the ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench/table_window_call.h"
#include "bench/timing_reporter.h"

#include "korvela-agent-mcp/src/gateway/http_client.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/net/tcp.h"
#include "platform/testing/child_process.h"

namespace {

namespace agent = korvela::agent;
using agent::testing::FakeGateway;
using agent::testing::ProfileFields;
using agent::testing::ProfileFile;
using agent::testing::Reply;
using agent::testing::Request;
using korvela::platform::testing::LineChild;

const std::string kLine = std::string(korvela::bench::kCallLine) + "\n";

ProfileFields profile_for(const FakeGateway& gateway) {
  ProfileFields fields;
  fields.gateway_url = gateway.url();
  return fields;
}

// A server started against its own gateway, which answers every call with a body
// of the size given; ready once it has answered the first call.
struct Setup {
  explicit Setup(std::size_t size) : body(korvela::bench::answer_body(size)), profile(profile_for(gateway)) {
    gateway.set_responder([this](const Request& request) {
      if (request.path() == "/v1/agent-tools/exchange") return Reply::json(200, R"({"bearer_token":"token-1"})");
      return Reply::json(200, body);
    });
    auto started = LineChild::start(KORVELA_AGENT_MCP_BINARY, {"--profile", profile.path()});
    if (!started) return;
    auto first = started->exchange(kLine);
    // A reply without the answer would time a failure.
    if (!first || first->find("\"structuredContent\"") == std::string_view::npos) return;
    reply = *first;
    server.emplace(std::move(*started));
    // The bare round trip sends exactly what the server sent.
    request = gateway.requests().back().bytes;
    address = agent::parse_gateway_url(gateway.url())->address;
  }
  std::string body;
  FakeGateway gateway;
  ProfileFile profile;
  // Dropped first, so the server ends while its gateway still listens.
  std::optional<LineChild> server;
  std::string reply;
  std::string request;
  korvela::platform::net::SocketAddress address;
};

Setup& setup(std::int64_t size) {
  static std::map<std::int64_t, std::unique_ptr<Setup>> setups;
  auto& s = setups[size];
  if (!s) s = std::make_unique<Setup>(static_cast<std::size_t>(size));
  return *s;
}

LineChild* cat() {
  static auto child = LineChild::start("/bin/cat", {});
  return child ? &*child : nullptr;
}

void ProcessCall(benchmark::State& state) {
  Setup& s = setup(state.range(0));
  if (!s.server) {
    state.SkipWithError("the server did not answer the call");
    return;
  }
  for (auto _ : state) {
    auto reply = s.server->exchange(kLine);
    if (!reply) {
      state.SkipWithError("the server stopped answering");
      return;
    }
    benchmark::DoNotOptimize(reply->data());
  }
}

void RoundTripAndCatHop(benchmark::State& state) {
  Setup& s = setup(state.range(0));
  LineChild* hop = cat();
  if (!s.server || hop == nullptr) {
    state.SkipWithError("the server or cat did not start");
    return;
  }
  for (auto _ : state) {
    if (!korvela::bench::bare_round_trip(s.address, s.request) || !hop->exchange(s.reply)) {
      state.SkipWithError("the round trip or the cat hop failed");
      return;
    }
  }
}

// This process mostly waits on its children and the gateway's thread, so its own
// processor time would call for far too many iterations: they are counted by the
// wall clock.
using korvela::bench::kLargeAnswer;
using korvela::bench::kSmallAnswer;
BENCHMARK(ProcessCall)->Arg(kSmallAnswer)->Arg(kLargeAnswer)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RoundTripAndCatHop)->Arg(kSmallAnswer)->Arg(kLargeAnswer)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    korvela::bench::print_answer_ratios(times, "ProcessCall", "process", "RoundTripAndCatHop",
                                        "round trip + cat hop", "/real_time");
  });
}

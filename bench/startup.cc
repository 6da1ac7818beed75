// Start-up cost: the real server, from its start to its first reply line (the
// initialize reply, after it has read and checked the 24 built-in declarations
// and exchanged its code with an in-process gateway), beside a bare `cat`
// started the same way and echoing one line; the two are interleaved and their
// ratio printed (KORVELA_BENCH_SERVER names another build of the server to time
// instead). Also the catalog's part alone: the 24 declarations read and
// checked and a pack built, in the process.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/timing_reporter.h"

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/provider_pack.h"
#include "declaration-catalog/read_connector_file.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "platform/testing/child_process.h"

namespace {

namespace catalog = korvela::catalog;
using korvela::agent::testing::FakeGateway;
using korvela::agent::testing::ProfileFields;
using korvela::agent::testing::ProfileFile;
using korvela::agent::testing::Reply;
using korvela::agent::testing::Request;

constexpr std::string_view kInitializeLine = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}\n";
constexpr std::chrono::seconds kLimit{20};

// Each iteration starts one process and times it to its first line.
void time_first_lines(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  for (auto _ : state) {
    auto elapsed = korvela::platform::testing::time_to_first_line(program, args, kInitializeLine, kLimit);
    if (!elapsed) {
      state.SkipWithError("no first line");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(*elapsed).count());
  }
}

void ServerFirstReply(benchmark::State& state) {
  static FakeGateway gateway;
  static const ProfileFile profile = [] {
    gateway.set_responder([](const Request& request) {
      if (request.path() == "/v1/agent-tools/exchange") return Reply::json(200, R"({"bearer_token":"issued"})");
      return Reply::json(404, "{}");
    });
    ProfileFields fields;
    fields.gateway_url = gateway.url();
    return ProfileFile(fields);
  }();
  // Another build of the server can be timed against the same harness.
  const char* other = std::getenv("KORVELA_BENCH_SERVER");
  time_first_lines(state, other != nullptr ? other : KORVELA_AGENT_MCP_BINARY, {"--profile", profile.path()});
}

void BareCatFirstLine(benchmark::State& state) { time_first_lines(state, "/bin/cat", {}); }

BENCHMARK(ServerFirstReply)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareCatFirstLine)->UseManualTime()->Unit(benchmark::kMillisecond);

// The catalog's work alone, repeated: the 24 texts read and checked, then a pack built.
void ReadEveryDeclarationAndBuildPack(benchmark::State& state) {
  for (auto _ : state) {
    for (const catalog::DeclarationTextRow& row : catalog::declaration_texts()) {
      auto read = catalog::read_connector_file(row.text());
      if (!read) state.SkipWithError("a declaration failed to read");
      benchmark::DoNotOptimize(read);
    }
    auto pack = catalog::build_provider_pack(&korvela::kit::build_provider_registry);
    benchmark::DoNotOptimize(pack);
  }
}
BENCHMARK(ReadEveryDeclarationAndBuildPack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    auto server = times.time_of("ServerFirstReply/manual_time");
    auto cat = times.time_of("BareCatFirstLine/manual_time");
    if (server && cat) {
      std::printf("start to first line: server %.3f ms  bare cat %.3f ms  ratio %.2f\n", *server, *cat,
                  *server / *cat);
    }
    if (auto catalog = times.time_of("ReadEveryDeclarationAndBuildPack"))
      std::printf("24 declarations read and checked, pack built: %.3f ms\n", *catalog);
  });
}

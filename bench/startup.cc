// Start-up cost: the server from process start to its initialize reply against
// the fake gateway, and the catalog's part of it (reading and checking the 24
// built-in declarations and building the pack).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/embedded/declaration_texts.h"
#include "declaration-catalog/provider_pack.h"
#include "declaration-catalog/read_connector_file.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "platform/testing/child_process.h"

namespace {

namespace catalog = korvela::catalog;
namespace embedded = korvela::catalog::embedded;
using korvela::agent::testing::FakeGateway;
using korvela::agent::testing::ProfileFields;
using korvela::agent::testing::ProfileFile;
using korvela::agent::testing::Reply;
using korvela::agent::testing::Request;

// The cells are set once, so the program's own call is timed once, on first use.
void BM_LoadConnectorCatalogFirstCall(benchmark::State& state) {
  for (auto _ : state) {
    const auto loaded = korvela::kit::load_connector_catalog();
    if (!loaded) state.SkipWithError("the catalog failed to load");
  }
}
BENCHMARK(BM_LoadConnectorCatalogFirstCall)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same work repeated: the 24 texts read and checked, then a pack built.
void BM_ReadEveryDeclarationAndBuildPack(benchmark::State& state) {
  std::string_view (*const texts[])() = {
      &embedded::leadmagic_declaration,  &embedded::millionverifier_declaration, &embedded::findymail_declaration,
      &embedded::bounceban_declaration,  &embedded::reoon_declaration,           &embedded::prospeo_declaration,
      &embedded::icypeas_declaration,    &embedded::emailbison_declaration,      &embedded::blitz_declaration,
      &embedded::smartlead_declaration,  &embedded::instantly_declaration,       &embedded::serper_declaration,
      &embedded::parallel_declaration,   &embedded::spider_declaration,          &embedded::exa_declaration,
      &embedded::anthropic_declaration,  &embedded::openai_declaration,          &embedded::leadocean_declaration,
      &embedded::theirstack_declaration, &embedded::apify_declaration,           &embedded::datagma_declaration,
      &embedded::zenrows_declaration,    &embedded::aiark_declaration,           &embedded::adyntel_declaration,
  };
  for (auto _ : state) {
    for (auto text : texts) {
      auto read = catalog::read_connector_file(text());
      if (!read) state.SkipWithError("a declaration failed to read");
      benchmark::DoNotOptimize(read);
    }
    auto pack = catalog::build_provider_pack(&korvela::kit::build_provider_registry);
    benchmark::DoNotOptimize(pack);
  }
}
BENCHMARK(BM_ReadEveryDeclarationAndBuildPack)->Unit(benchmark::kMillisecond);

// The real server: started, given one initialize line and then end of input, so
// it ends right after its reply.
void BM_ServerStartToInitializeReply(benchmark::State& state) {
  FakeGateway gateway;
  gateway.set_responder([](const Request& request) {
    if (request.path() == "/v1/agent-tools/exchange") return Reply::json(200, R"({"bearer_token":"issued"})");
    return Reply::json(404, "{}");
  });
  ProfileFields fields;
  fields.gateway_url = gateway.url();
  const ProfileFile profile(fields);
  for (auto _ : state) {
    auto run = korvela::platform::testing::run_child(
        KORVELA_AGENT_MCP_BINARY, {"--profile", profile.path()},
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}\n", std::chrono::seconds(20));
    if (!run || run->exit_status != 0 || run->out.empty()) state.SkipWithError("the server did not answer");
  }
}
BENCHMARK(BM_ServerStartToInitializeReply)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

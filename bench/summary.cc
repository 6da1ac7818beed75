// Summary of a 48 KB table-window answer, the largest answer that still gets one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "korvela-agent-mcp/src/lib/result_summary.h"
#include "platform/json/reader.h"

namespace {

std::string table_window_answer(std::size_t target) {
  std::string out =
      R"({"tableName":"Leads","rowCount":100000,"hasMore":true,"truncatedCells":[{"row":1,"field":"note"}],)"
      R"("hint":"Pass nextCursor back for more.","nextCursor":"c_20","rows":[)";
  for (int i = 0; out.size() < target - 200; ++i) {
    if (i) out += ',';
    out += R"({"id":"row_)" + std::to_string(i) + R"(","cells":{"name":"Person )" + std::to_string(i) +
           R"(","email":"person)" + std::to_string(i) + R"(@example.com","score":)" + std::to_string(i % 97) +
           R"(,"note":"caf\u00e9 line"}})";
  }
  out += "]}";
  return out;
}

void BM_SummarizeTableWindow(benchmark::State& state) {
  static const std::string text = table_window_answer(48 * 1024);
  auto body = korvela::platform::json::parse(text);
  if (!body.ok()) {
    state.SkipWithError("answer did not parse");
    return;
  }
  for (auto _ : state) {
    std::string summary = korvela::agent::summarize_result(*body);
    benchmark::DoNotOptimize(summary);
  }
  state.counters["answer_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SummarizeTableWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

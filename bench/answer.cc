// map_answer of a provider without hooks over a 250 KB answer (a list of 2,000
// people under a header of scalars) with 30 declared outputs, one of them a join
// over the list, beside json::parse of the same bytes; the ratio is printed at the
// end. Mapping should cost at most a tenth of the parse.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/timing_reporter.h"

#include "declaration-catalog/read_connector_file.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "platform/json/reader.h"

namespace {

namespace catalog = korvela::catalog;
namespace json = korvela::platform::json;
namespace kit = korvela::kit;

constexpr int kPeople = 2000;
constexpr int kHeaderFields = 28;

// The answer: {"header":{"f0":...,...},"people":[{"id":..,"name":..,...},...]}.
std::string answer_text() {
  std::string out = R"({"request_id":"req_0123456789","header":{)";
  for (int k = 0; k < kHeaderFields; ++k) {
    if (k) out += ',';
    out += "\"f" + std::to_string(k) + "\":\"value number " + std::to_string(k) + '"';
  }
  out += R"(},"people":[)";
  for (int i = 0; i < kPeople; ++i) {
    if (i) out += ',';
    const std::string n = std::to_string(i);
    out += R"({"id":)" + n + R"(,"name":"Person )" + n + R"( Example","email":"person.)" + n +
           R"(@example.com","title":"Head of data","score":0.)" + std::to_string(i % 100) +
           R"(,"verified":)" + (i % 3 ? "true" : "false") + "}";
  }
  out += "]}";
  return out;
}

// 28 outputs of the header's fields, the list's first id and a join of every name.
std::string declaration_text() {
  std::string outputs;
  for (int k = 0; k < kHeaderFields; ++k) {
    outputs += "{\"to\":\"f" + std::to_string(k) + "\",\"from\":[\"/missing" + std::to_string(k) + "\",\"/header/f" +
               std::to_string(k) + "\"],\"kind\":\"text\"},";
  }
  outputs += R"({"to":"first_id","from":["/people/0/id"],"kind":"id"},)";
  outputs += R"({"to":"names","from":["/people"],"kind":{"join":"/name"}})";
  return R"({"format":2,"provider":"bench","version":1,"tier":"community","base_url":"https://api.example.com",)"
         R"("auth":{"header":{"name":"X-Key","prefix":""}},"resend":"until_received","name":"Bench",)"
         R"("category":"enrichment","logo":"bench.svg","methods":[{"id":"search","label":"Search",)"
         R"("description":"Finds people.","kind":"provider_action","verb":"POST","path":"/search","inputs":[],)"
         R"("outputs":[)" +
         outputs + "]}]}";
}

struct Setup {
  Setup() : bytes(answer_text()), answer(json::parse(bytes).value()) {
    auto read = catalog::read_connector_file(declaration_text());
    if (!read) {
      std::fprintf(stderr, "bench declaration refused: %s %s\n", read.error().at.c_str(),
                   read.error().message.c_str());
      std::abort();
    }
    declaration = std::move(read).value();
    definition.id = "bench";
    definition.declaration = [this] { return &*declaration; };
    instance.emplace(definition, std::nullopt);
  }
  std::string bytes;
  json::Value answer;
  std::optional<catalog::ConnectorDeclaration> declaration;
  kit::ProviderDefinition definition;
  std::optional<kit::ProviderInstance> instance;
};

Setup& setup() {
  static Setup s;
  return s;
}

void MapAnswer(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto row = s.instance->map_answer("search", 200, s.answer);
    if (!row) {
      state.SkipWithError("map_answer failed");
      return;
    }
    benchmark::DoNotOptimize(row);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

void ParseSameBytes(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto value = json::parse(s.bytes);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

constexpr int kRounds = 3;

}  // namespace

int main(int argc, char** argv) {
  // The two sides alternate, round after round, so that drifts of the machine hit
  // both alike; the ratio is that of their summed times.
  for (int round = 1; round <= kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(("MapAnswer" + suffix).c_str(), MapAnswer)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ParseSameBytes" + suffix).c_str(), ParseSameBytes)->Unit(benchmark::kMicrosecond);
  }
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    double map = 0, parse = 0;
    for (int round = 1; round <= kRounds; ++round) {
      const std::string suffix = "/round:" + std::to_string(round);
      auto map_time = times.time_of("MapAnswer" + suffix);
      auto parse_time = times.time_of("ParseSameBytes" + suffix);
      if (!map_time || !parse_time) return;
      map += *map_time;
      parse += *parse_time;
    }
    std::printf("answer %zu bytes  map_answer %8.1f us  json::parse %8.1f us  ratio %.3f\n", setup().bytes.size(),
                map / kRounds, parse / kRounds, map / parse);
  });
}

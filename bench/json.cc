// Parse and compact-write throughput of the JSON layer beside RapidJSON's DOM on
// the same bytes: a 250 KB answer-like document and a 50 KB declaration-like one.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "bench/timing_reporter.h"

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace {

using korvela::platform::json::parse;
using korvela::platform::json::write_compact;

// Rows of a table window as the gateway answers them.
// Appends each piece in turn; numbers in decimal.
void append_all(std::string&) {}
template <class First, class... Rest>
void append_all(std::string& out, const First& first, const Rest&... rest) {
  if constexpr (std::is_integral_v<First>) {
    out += std::to_string(first);
  } else {
    out += first;
  }
  append_all(out, rest...);
}

// Rows of a table window as the gateway answers them.
std::string answer_document(std::size_t target) {
  std::string out = R"({"table_id":"tbl_01","total_rows":100000,"rows":[)";
  for (int i = 0; out.size() < target; ++i) {
    if (i) out += ',';
    append_all(out, R"({"id":"row_)", i, R"(","cells":{"name":"Person )", i, R"(","email":"person)", i,
               R"(@example.com","score":)", i % 97, ".", i % 10, R"(,"verified":)", i % 3 ? "true" : "false",
               R"(,"company":{"domain":"example.org","size":)", 10 + i, R"(},"tags":["lead","q)", i % 4,
               R"("],"note":"caf\u00e9 \"quoted\"\n line"}})");
  }
  out += "]}";
  return out;
}

// A connector declaration with methods, inputs and results.
std::string declaration_document(std::size_t target) {
  std::string out =
      R"({"$schema":"../../connector.schema.json","format":2,"provider":"example","version":3,)"
      R"("tier":"official","name":"Example","category":"enrichment","logo":"example",)"
      R"("base_url":"https://api.example.com","auth":{"header":{"name":"X-Api-Key","prefix":""}},)"
      R"("resend":"until_received","methods":[)";
  for (int i = 0; out.size() < target; ++i) {
    if (i) out += ',';
    append_all(out, R"({"id":"method_)", i,
               R"(","label":"Find a work email","description":"Finds the work email of a person from a name and a company domain.",)"
               R"("kind":"row_enrich","verb":"POST","path":"/v1/find","inputs":[)"
               R"({"key":"first_name","type":"string","description":"Given name","required":true,"example":"Ada"},)"
               R"({"key":"domain","type":"domain","description":"Company domain","required":true,"example":"example.com"}],)"
               R"("fields":[{"input":"first_name","in":"body","kind":"text"},{"input":"domain","in":"body","kind":"text"}],)"
               R"("outputs":[{"to":"email","from":"/email","kind":"text"},{"to":"score","from":"/score","kind":"number"}],)"
               R"("result":"email"})");
  }
  out += R"(],"results":{"email":{"capability":"email_finder","rules":[{"at":"/email","test":"filled","class":"found","billable":true}],"source":"/email"}}})";
  return out;
}

const std::string& document(int which) {
  static const std::string answer = answer_document(250 * 1024);
  static const std::string declaration = declaration_document(50 * 1024);
  return which == 0 ? answer : declaration;
}

void OursParse(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto value = parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void RapidJsonParse(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void OursWrite(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  auto value = parse(text);
  for (auto _ : state) {
    std::string out = write_compact(*value);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void RapidJsonWrite(benchmark::State& state) {
  const std::string& text = document(static_cast<int>(state.range(0)));
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(OursParse)->Arg(0)->Arg(1);
BENCHMARK(RapidJsonParse)->Arg(0)->Arg(1);
BENCHMARK(OursWrite)->Arg(0)->Arg(1);
BENCHMARK(RapidJsonWrite)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    const char* documents[] = {"answer 250 KB", "declaration 50 KB"};
    for (const char* op : {"Parse", "Write"}) {
      for (int d = 0; d < 2; ++d) {
        std::string ours_name = "Ours", theirs_name = "RapidJson";
        append_all(ours_name, op, "/", d);
        append_all(theirs_name, op, "/", d);
        auto ours = times.time_of(ours_name);
        auto theirs = times.time_of(theirs_name);
        if (!ours || !theirs) continue;
        std::printf("%s %-18s ours %10.1f us  rapidjson %10.1f us  ratio %.2f\n", op, documents[d], *ours / 1e3,
                    *theirs / 1e3, *ours / *theirs);
      }
    }
  });
}

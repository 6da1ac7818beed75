// Parse and compact-write throughput of the JSON layer beside RapidJSON's DOM on
// the same bytes: a 250 KB answer-like document, a 50 KB declaration-like one and
// the 24 built-in declarations (all of them each iteration). RapidJSON parses
// with its defaults and with UTF-8 validation, the fair comparison, since this
// reader checks UTF-8 too.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/timing_reporter.h"

#include "declaration-catalog/builtin_declarations.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace {

using korvela::platform::json::parse;
using korvela::platform::json::write_compact;

// Rows of a table window as the gateway answers them.
// Appends each piece in turn; numbers in decimal.
void append_all(std::string&) {}
// Peels off the first piece, appends it and recurses on the rest. Any integral type counts as a
// number, so a char 'a' would come out as 97; single characters are therefore passed as string
// literals, like the "." between the digits of a score.
template <class First, class... Rest>
void append_all(std::string& out, const First& first, const Rest&... rest) {
  // The choice has to be made at compile time, because std::to_string does not accept text. Adding
  // an int straight to the string would compile but append one character with that code.
  if constexpr (std::is_integral_v<First>) {
    out += std::to_string(first);
  } else {
    out += first;
  }
  // With no pieces left this calls the empty overload, which has to be declared above the
  // template: its one argument is a std::string, so argument-dependent lookup searches std and not
  // this namespace.
  append_all(out, rest...);
}

// Rows of a table window as the gateway answers them.
std::string answer_document(std::size_t target) {
  std::string out = R"({"table_id":"tbl_01","total_rows":100000,"rows":[)";
  // The length is checked before each row, so the text ends at or above `target`, past it by less
  // than one row and its comma plus the closing "]}".
  for (int i = 0; out.size() < target; ++i) {
    if (i) out += ',';
    // Values vary with the row: row 98 gets score 1.8 (98 % 97, then 98 % 10), verified true,
    // company size 108 and tag q2. The raw literals keep the backslashes, so the note holds real
    // JSON escapes that a parser must decode.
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
  // Methods differ in their id alone, and they are added until the text reaches `target`; the
  // results object and the closing braces come on top of that length.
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

// The documents by number: each is one text or several parsed in turn.
const std::vector<std::string_view>& document(int which) {
  // The texts are built on the first call and kept for the whole run, because the vectors below
  // hold views into them. Benchmarks call this before their timed loop, so building is not
  // measured. `which` must be 0, 1 or 2, in the same order as the labels in main.
  static const std::string answer = answer_document(250 * 1024);
  static const std::string declaration = declaration_document(50 * 1024);
  static const std::vector<std::string_view> documents[] = {
      {answer},
      {declaration},
      [] {
        // Collects views and copies no text, so what text() refers to has to outlive this table.
        std::vector<std::string_view> texts;
        for (const auto& row : korvela::catalog::declaration_texts()) texts.push_back(row.text());
        return texts;
      }(),
  };
  return documents[which];
}

// Size of one iteration's input: for document 2 this is the sum over all the declarations, since
// an iteration goes through the whole group.
std::int64_t bytes_of(const std::vector<std::string_view>& texts) {
  std::int64_t bytes = 0;
  for (std::string_view text : texts) bytes += static_cast<std::int64_t>(text.size());
  return bytes;
}

// One iteration parses every text of the document. Each value is destroyed inside the loop, so
// freeing the tree is timed along with building it.
void OursParse(benchmark::State& state) {
  const auto& texts = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (std::string_view text : texts) {
      auto value = parse(text);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes_of(texts));
}

// The flags are a template parameter because RapidJSON selects its checks at compile time. A fresh
// Document per text means that allocating and freeing its memory are timed, as they are in
// OursParse.
template <unsigned Flags>
void RapidJsonParse(benchmark::State& state) {
  const auto& texts = document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (std::string_view text : texts) {
      rapidjson::Document doc;
      doc.Parse<Flags>(text.data(), text.size());
      benchmark::DoNotOptimize(doc);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes_of(texts));
}

void OursWrite(benchmark::State& state) {
  const auto& texts = document(static_cast<int>(state.range(0)));
  std::vector<korvela::platform::json::Value> values;
  // Parsing happens before the timed loop, so writing alone is measured. The result is
  // dereferenced at once, which requires every text to be valid JSON.
  for (std::string_view text : texts) values.push_back(*parse(text));
  for (auto _ : state) {
    for (const auto& value : values) {
      std::string out = write_compact(value);
      benchmark::DoNotOptimize(out);
    }
  }
  // Throughput is counted in bytes of the source text, not of the output, which can be shorter,
  // for example where whitespace is dropped. RapidJsonWrite counts the same way, so the two rates
  // stay comparable.
  state.SetBytesProcessed(state.iterations() * bytes_of(texts));
}

void RapidJsonWrite(benchmark::State& state) {
  const auto& texts = document(static_cast<int>(state.range(0)));
  std::vector<rapidjson::Document> docs(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) docs[i].Parse(texts[i].data(), texts[i].size());
  for (auto _ : state) {
    for (const auto& doc : docs) {
      // A new buffer for each document puts its growth inside the timing, matching write_compact,
      // which returns a new string each time.
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      doc.Accept(writer);
      benchmark::DoNotOptimize(buffer.GetString());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes_of(texts));
}

BENCHMARK(OursParse)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
// Without an explicit name the benchmark would be registered with its template argument in the
// name, and main's lookup of "RapidJsonParse/0" would find nothing.
BENCHMARK(RapidJsonParse<rapidjson::kParseDefaultFlags>)->Name("RapidJsonParse")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(RapidJsonParse<rapidjson::kParseValidateEncodingFlag>)
    ->Name("RapidJsonParseValidating")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OursWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(RapidJsonWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    const char* documents[] = {"answer 250 KB", "declaration 50 KB", "24 declarations"};
    // Prints one comparison, or nothing when either side did not run. Both times are in
    // microseconds, so the ratio has no unit: 0.50 means that this parser or writer took half of
    // RapidJSON's time.
    auto ratio = [&](const char* label, std::string ours_name, std::string theirs_name, const char* document) {
      auto ours = times.time_of(ours_name);
      auto theirs = times.time_of(theirs_name);
      if (!ours || !theirs) return;
      std::printf("%-26s %-18s ours %9.1f us  rapidjson %9.1f us  ratio %.2f\n", label, document, *ours, *theirs,
                  *ours / *theirs);
    };
    // `d` is both the benchmark argument and the index of the label, so documents[] must keep the
    // order of document(). The one OursParse time appears twice, against each RapidJSON mode.
    for (int d = 0; d < 3; ++d) {
      const std::string arg = "/" + std::to_string(d);
      ratio("parse (rapidjson checks)", "OursParse" + arg, "RapidJsonParseValidating" + arg, documents[d]);
      ratio("parse (rapidjson default)", "OursParse" + arg, "RapidJsonParse" + arg, documents[d]);
      ratio("write", "OursWrite" + arg, "RapidJsonWrite" + arg, documents[d]);
    }
  });
}

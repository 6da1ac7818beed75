// Summaries of answers of about 48 KB, the largest that still get one: one answer
// of each shape, the growing ones (whose summary lists every element) filled with
// elements, the others with rows that the summary passes over.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"

#include "korvela-agent-mcp/src/lib/result_summary.h"
#include "platform/json/reader.h"

namespace {

constexpr std::size_t kAnswerBytes = 48 * 1024;

// `head`, then elements made by `element(i)` joined by commas until the text is
// about `kAnswerBytes` long, then `tail`.
template <class Element>
std::string grown(std::string head, Element element, std::string_view tail) {
  // The tail is counted while growing, so a long one does not push the text over. The limit is
  // 49152 - 200 = 48952 bytes: the last element starts from at most 48951, so an element that
  // takes up to 200 bytes with its comma still ends below 49152.
  for (int i = 0; head.size() + tail.size() < kAnswerBytes - 200; ++i) {
    if (i) head += ',';
    head += element(i);
  }
  head += tail;
  return head;
}

std::string n(int i) { return std::to_string(i); }

std::string rows_element(int i) {
  return R"({"id":"row_)" + n(i) + R"(","cells":{"name":"Person )" + n(i) + R"(","email":"person)" + n(i) +
         R"(@example.com","score":)" + n(i % 97) + R"(,"note":"caf\u00e9 line"}})";
}

// The name is a bare pointer, so it has to outlive the shape; string literals do.
struct Shape {
  const char* name;
  std::string answer;
};

// An entry's position is its benchmark argument, so a new shape also needs a wider DenseRange
// below. In the formula preview the opening literal uses the delimiter `j`, because its expression
// contains a parenthesis followed by a quote, which would end a plain raw string.
std::vector<Shape> shapes() {
  return {
      {"count", grown(R"({"count":1234,"tableId":"tbl_1","mergedFilterConditions":3,"rows":[)", rows_element, "]}")},
      {"distribution", grown(R"({"fieldId":"status","totalRows":100000,"blankRows":12,"truncated":true,"buckets":[)",
                             [](int i) {
                               // Counts run from 1000 down to 1 and then start over, so none is
                               // zero. Bucket 15 gets count 985 and percent 15.1.
                               return R"({"value":"status )" + n(i) + R"(","count":)" + n(1000 - i % 1000) +
                                      R"(,"percent":)" + n(i % 100) + "." + n(i % 7) + "}";
                             },
                             "]}")},
      {"matches", grown(R"({"matchCount":120,"truncated":true,"limit":100,"sample":[)", rows_element, "]}")},
      {"json shape", grown(R"({"fieldId":"payload","sampledRows":500,"paths":[)",
                           [](int i) {
                             // Adding 100 keeps three digits after the point: path 5 has share
                             // 0.105 and path 899 has 0.999.
                             return R"({"path":"/items/)" + n(i) + R"(/name","type":"string","share":0.)" +
                                    n(100 + i % 900) + R"(,"example":"Example )" + n(i) + R"("})";
                           },
                           "]}")},
      {"nodes", grown(R"({"nodeCount":5000,"path":"/data","truncated":true,"text":"x","nodes":[],"continuePaths":[)",
                      [](int i) { return R"("/data/items/)" + n(i) + R"(/children")"; }, "]}")},
      {"values", grown(R"({"returned":20,"path":"/email","missing":2,"clipped":1,"nextCursor":"c_20","values":[)",
                       [](int i) { return R"("person)" + n(i) + R"(@example.com")"; }, "]}")},
      {"formula preview", grown(R"j({"expression":"LOWER({email})","intentId":"i_1","summary":{"text":"ok"},"rows":[)j",
                                [](int i) {
                                  // Every third row, starting with row 0, carries an error in
                                  // place of a value. The others hold a value of i % 200 letters,
                                  // so lengths vary widely: row 7 has 7 and row 200 an empty
                                  // string.
                                  if (i % 3 == 0) return R"({"label":"row )" + n(i) + R"(","error":{"code":"bad"}})";
                                  return R"({"label":"row )" + n(i) + R"(","value":")" + std::string(i % 200, 'v') +
                                         R"("})";
                                },
                                R"(],"help":["first",{"k":1}],"explained":["e"],"next":"apply"})")},
      {"table window", grown(R"({"tableName":"Leads","rowCount":100000,"hasMore":true,"truncatedCells":[1],)"
                             R"("hint":"Pass nextCursor back.","rows":[)",
                             rows_element, "]}")},
      {"table profile", grown(R"({"tableName":"Leads","rowCount":100000,"jsonFieldCount":900,"jsonFields":[)",
                              [](int i) {
                                // Field 7 becomes path "/a/7", label "A 7" and expression
                                // "{f7.a}". The columns come in the tail, after the long list, and
                                // one of their choices is an empty object without a name.
                                return R"({"sourceFieldId":"f)" + n(i) + R"(","jsonPath":"/a/)" + n(i) +
                                       R"(","label":"A )" + n(i) + R"(","valueType":"string",)"
                                       R"("referenceExpression":"{f)" + n(i) + R"(.a}"})";
                              },
                              R"(],"columns":[{"fieldId":"status","label":"Status","type":"choice",)"
                              R"("choices":[{"name":"open"},{"name":"won"},{}]}]})")},
      {"unknown", grown(R"({"other":[)", rows_element, "]}")},
  };
}

// Built once and shared by the benchmarks and main, so the sizes printed at the end are those of
// the texts that were summarized.
const std::vector<Shape>& all_shapes() {
  static const std::vector<Shape> all = shapes();
  return all;
}

// The answer is parsed before the loop, so the time is that of the summary alone, taken from the
// same parsed value in every iteration.
void Summarize(benchmark::State& state) {
  const Shape& shape = all_shapes()[static_cast<std::size_t>(state.range(0))];
  auto body = korvela::platform::json::parse(shape.answer);
  if (!body.ok()) {
    state.SkipWithError("answer did not parse");
    return;
  }
  for (auto _ : state) {
    std::string summary = korvela::agent::summarize_result(*body);
    benchmark::DoNotOptimize(summary);
  }
  // The label shows up in the console output but is not part of the benchmark's name; main finds
  // the times by number, as in "Summarize/3".
  state.SetLabel(shape.name);
}
// The range must cover the indexes of all_shapes(), 0 to 9 for its ten entries. A higher argument
// would index past the end, and a shape left out of the range is skipped in main.
BENCHMARK(Summarize)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    for (std::size_t i = 0; i < all_shapes().size(); ++i) {
      auto time = times.time_of("Summarize/" + std::to_string(i));
      if (!time) continue;
      // The comparison with 100 relies on the microsecond unit set at registration. A time of 99.9
      // prints no remark, while exactly 100 is marked as over.
      std::printf("summary of %-16s %6zu bytes  %8.1f us%s\n", all_shapes()[i].name, all_shapes()[i].answer.size(),
                  *time, *time < 100 ? "" : "  (over 100 us)");
    }
  });
}

// Reading one long line of standard input: lines of 4, 32 and 64 MiB, each handed
// to the line reader in reads of 64 KiB as a pipe gives them. Reading is linear in
// the line's length when the time per byte stays the same. It does between 32 and
// 64 MiB; from 4 to 32 MiB it grows once, because a buffer that large comes fresh
// from the system for every line (the reader gives it back after the line) and the
// first touch of its pages costs more than the search itself.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/timing_reporter.h"
#include "platform/console/line_reader.h"

namespace {

namespace console = korvela::platform::console;

class MemorySource final : public console::ByteSource {
 public:
  explicit MemorySource(const std::string& input) : input_(input) {}
  korvela::platform::Result<std::size_t, korvela::platform::io::IoError> read_more(std::string& bytes) override {
    const std::size_t n = std::min(kRead, input_.size() - at_);
    bytes.append(input_, at_, n);
    at_ += n;
    return n;
  }

 private:
  static constexpr std::size_t kRead = 65536;
  const std::string& input_;
  std::size_t at_ = 0;
};

void LongLine(benchmark::State& state) {
  const std::string input = std::string(static_cast<std::size_t>(state.range(0)) << 20, 'x') + "\n";
  for (auto _ : state) {
    MemorySource source(input);
    console::LineReader reader(source);
    std::string line;
    auto read = reader.read_line(line);
    if (!read || line.size() != input.size()) state.SkipWithError("the line did not arrive whole");
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(LongLine)->Arg(4)->Arg(32)->Arg(64)->Arg(4)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return korvela::bench::run_and_compare(argc, argv, [](const korvela::bench::TimingReporter& times) {
    auto four = times.time_of("LongLine/4");
    auto thirty_two = times.time_of("LongLine/32");
    auto sixty_four = times.time_of("LongLine/64");
    if (!four || !thirty_two || !sixty_four) return;
    std::printf("line 4 MiB %.2f ms, 32 MiB %.2f ms, 64 MiB %.2f ms\n", *four, *thirty_two, *sixty_four);
    std::printf("time per byte: 32 MiB over 4 MiB ratio %.2f, 64 MiB over 32 MiB ratio %.2f\n",
                *thirty_two / (8 * *four), *sixty_four / (2 * *thirty_two));
  });
}

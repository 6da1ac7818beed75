#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so that
// a benchmark program can print how two of its runs compare.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvela::bench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // The time per iteration of a benchmark by its full name ("Name/arg"), in the
  // benchmark's own time unit; absent when it did not run.
  std::optional<double> time_of(const std::string& name) const {
    auto found = times_.find(name);
    if (found == times_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, double> times_;
};

// Runs every benchmark with the reporter, then hands it to `compare`.
template <class Compare>
int run_and_compare(int argc, char** argv, Compare compare) {
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  compare(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace korvela::bench

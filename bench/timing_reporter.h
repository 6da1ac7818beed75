#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so that
// a benchmark program can print how two of its runs compare.
//
// This machine is shared and noisy, so the two sides of a ratio run in the same
// program, interleaved: unless the command line says otherwise, every benchmark
// runs in several repetitions whose order is shuffled across all benchmarks, and
// a benchmark's time is the median of its repetitions.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvela::bench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        times_.try_emplace(run.run_name.str(), run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time per iteration of a benchmark by its full name ("Name/arg"), in the
  // benchmark's own time unit: the median of its repetitions when it had several;
  // absent when it did not run.
  std::optional<double> time_of(const std::string& name) const {
    if (auto median = medians_.find(name); median != medians_.end()) return median->second;
    if (auto found = times_.find(name); found != times_.end()) return found->second;
    return std::nullopt;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

// The flags that interleave repetitions, unless the caller sets repetitions.
inline std::vector<char*> with_interleaving(int argc, char** argv) {
  static std::string repetitions = "--benchmark_repetitions=15";
  static std::string interleave = "--benchmark_enable_random_interleaving=true";
  static std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args(argv, argv + argc);
  bool chosen = false;
  for (int i = 1; i < argc; ++i) chosen = chosen || std::string_view(argv[i]).starts_with("--benchmark_repetitions");
  if (!chosen) args.insert(args.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data()});
  return args;
}

// Runs every benchmark with the reporter, then hands it to `compare`.
template <class Compare>
int run_and_compare(int argc, char** argv, Compare compare) {
  std::vector<char*> args = with_interleaving(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  compare(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace korvela::bench

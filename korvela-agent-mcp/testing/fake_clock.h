#pragma once
// A clock for tests: the wall clock stands where the test puts it, and sleeping
// only records the pause and moves the monotonic clock on.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/clock/clock.h"

namespace korvela::agent::testing {

class FakeClock final : public platform::clock::Clock {
 public:
  explicit FakeClock(std::uint64_t unix_seconds = 1'700'000'000) : unix_seconds_(unix_seconds) {}

  platform::Result<std::uint64_t, platform::clock::ClockError> unix_seconds() const override;
  std::chrono::steady_clock::time_point monotonic_now() const override;
  void sleep_for(std::chrono::milliseconds pause) override;

  // None stands for a clock before 1970.
  void set_unix_seconds(std::optional<std::uint64_t> seconds);
  void advance(std::chrono::milliseconds by);
  std::vector<std::chrono::milliseconds> sleeps() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::uint64_t> unix_seconds_;
  std::chrono::steady_clock::time_point monotonic_{};
  std::vector<std::chrono::milliseconds> sleeps_;
};

}  // namespace korvela::agent::testing

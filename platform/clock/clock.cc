/*
 * Implements the clock interface with the system's wall clock, steady clock and thread sleep,
 * shared through one instance.
 */
#include "platform/clock/clock.h"

#include <thread>

namespace korvela::platform::clock {
namespace {

class SystemClock final : public Clock {
 public:
  Result<std::uint64_t, ClockError> unix_seconds() const override {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Tested before the cast to unsigned, which would turn a negative time into a huge one.
    if (since.count() < 0) return fail(ClockError{std::string(kBeforeEpoch)});
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
  }
  std::chrono::steady_clock::time_point monotonic_now() const override {
    return std::chrono::steady_clock::now();
  }
  void sleep_for(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause); }
};

}  // namespace

Clock& system_clock() {
  // Built on the first call, which the language makes safe between threads.
  static SystemClock clock;
  return clock;
}

}  // namespace korvela::platform::clock

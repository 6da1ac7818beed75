#pragma once
// The wall clock, the monotonic clock and sleeping, behind one interface so that
// code which waits or tests expiry can run against a test's own clock.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/base/result.h"

namespace korvela::platform::clock {

struct ClockError {
  std::string message;
  friend bool operator==(const ClockError&, const ClockError&) = default;
};

inline constexpr std::string_view kBeforeEpoch = "system time before the Unix epoch";

class Clock {
 public:
  virtual ~Clock() = default;
  // Whole seconds since 1970-01-01 00:00 UTC, the fraction dropped; a failure when
  // the clock stands before 1970.
  virtual Result<std::uint64_t, ClockError> unix_seconds() const = 0;
  virtual std::chrono::steady_clock::time_point monotonic_now() const = 0;
  // Blocks the calling thread.
  virtual void sleep_for(std::chrono::milliseconds pause) = 0;
};

// The operating system's clocks.
Clock& system_clock();

}  // namespace korvela::platform::clock

/*
 * Keeps a wall clock, a monotonic clock and a list of pauses behind one mutex, so that several
 * threads can use them at once and no pause takes real time.
 */
#include "korvela-agent-mcp/testing/fake_clock.h"

namespace korvela::agent::testing {

platform::Result<std::uint64_t, platform::clock::ClockError> FakeClock::unix_seconds() const {
  std::lock_guard lock(mutex_);
  if (!unix_seconds_) {
    return platform::fail(platform::clock::ClockError{std::string(platform::clock::kBeforeEpoch)});
  }
  return *unix_seconds_;
}

std::chrono::steady_clock::time_point FakeClock::monotonic_now() const {
  std::lock_guard lock(mutex_);
  return monotonic_;
}

void FakeClock::sleep_for(std::chrono::milliseconds pause) {
  std::lock_guard lock(mutex_);
  sleeps_.push_back(pause);
  // Moved under the same lock as the record, so no thread sees the pause without its time; the
  // wall clock stays where it is.
  monotonic_ += pause;
}

void FakeClock::set_unix_seconds(std::optional<std::uint64_t> seconds) {
  std::lock_guard lock(mutex_);
  unix_seconds_ = seconds;
}

void FakeClock::advance(std::chrono::milliseconds by) {
  std::lock_guard lock(mutex_);
  monotonic_ += by;
}

std::vector<std::chrono::milliseconds> FakeClock::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

}  // namespace korvela::agent::testing

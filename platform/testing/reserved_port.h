#pragma once
// Test support: a loopback port on which nothing listens. The port is bound but not
// listening for as long as the object lives, so that no other test can take it and
// every connection to it is refused.
#include <cstdint>

namespace korvela::platform::testing {

class ReservedPort {
 public:
  ReservedPort();
  ~ReservedPort();
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  std::uint16_t port() const { return port_; }

 private:
#ifdef _WIN32
  std::uintptr_t socket_ = 0;
#else
  int fd_ = -1;
#endif
  std::uint16_t port_ = 0;
};

}  // namespace korvela::platform::testing

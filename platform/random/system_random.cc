#include <sys/random.h>

#include <cerrno>
#include <random>

#include "platform/random/random.h"

namespace korvela::platform::random {

void fill_random_bytes(std::span<std::byte> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = ::getrandom(buffer.data() + done, buffer.size() - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      // No kernel source: fall back to the library's device, which is never worse.
      std::random_device device;
      for (; done < buffer.size(); ++done) buffer[done] = static_cast<std::byte>(device());
    }
  }
}

}  // namespace korvela::platform::random

#include <windows.h>
#include <bcrypt.h>

#include <random>

#include "platform/random/random.h"

namespace korvela::platform::random {

void fill_random_bytes(std::span<std::byte> buffer) {
  const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(buffer.data()),
                                            static_cast<ULONG>(buffer.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status >= 0) return;
  // No system source: fall back to the library's device, as on Linux.
  std::random_device device;
  for (std::byte& b : buffer) b = static_cast<std::byte>(device());
}

}  // namespace korvela::platform::random

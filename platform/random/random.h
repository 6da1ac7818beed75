#pragma once

// Random bytes from the operating system, and the process-wide seed of hash tables.

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvela::platform::random {

// Fills the buffer with bytes from the operating system's random source.
void fill_random_bytes(std::span<std::byte> buffer);

// One random 128-bit key, drawn on first use and fixed for the life of the process.
struct HashKey {
  std::uint64_t k0;
  std::uint64_t k1;
};
const HashKey& process_hash_key();

// SipHash-1-3 of the bytes under the process key: hash tables keyed by outside
// text cannot be flooded with chosen collisions.
std::uint64_t keyed_hash(const void* data, std::size_t size);

}  // namespace korvela::platform::random

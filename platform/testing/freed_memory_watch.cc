/*
 * Puts the global new and delete on top of malloc and free, and has delete search each block for
 * the marker before freeing it. A watch only switches that search on and off through atomics
 * shared by the whole program, so frees on other threads count too.
 */
#include "platform/testing/freed_memory_watch.h"

#include <malloc.h>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <new>
#include <string_view>

namespace korvela::platform::testing {

namespace {

std::atomic<const char*> watched_marker{nullptr};
std::atomic<std::size_t> watched_size{0};
std::atomic<std::size_t> found{0};

// The bytes the C library holds for the block, which may pass what was asked for.
std::size_t usable_size(void* block) {
#ifdef _WIN32
  return _msize(block);
#else
  return malloc_usable_size(block);
#endif
}

// Runs inside operator delete, so it uses views and allocates nothing; a delete in here would
// enter it again.
void inspect(void* block) {
  const char* marker = watched_marker.load(std::memory_order_acquire);
  if (block == nullptr || marker == nullptr) return;
  const std::string_view bytes(static_cast<const char*>(block), usable_size(block));
  // A block counts once, however many copies it holds.
  if (bytes.find(std::string_view(marker, watched_size.load(std::memory_order_relaxed))) != std::string_view::npos) {
    ++found;
  }
}

void* allocate(std::size_t size) {
  // malloc(0) may return null, which would pass for exhausted memory.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void release(void* block) noexcept {
  inspect(block);
  std::free(block);
}

}  // namespace

// Only the pointer and size are kept, so the marker's bytes must outlive the watch.
FreedMemoryWatch::FreedMemoryWatch(std::string_view marker) {
  assert(!marker.empty() && watched_marker.load() == nullptr);
  found = 0;
  watched_size.store(marker.size(), std::memory_order_relaxed);
  // Stored last: a thread that sees the marker then also sees its size.
  watched_marker.store(marker.data(), std::memory_order_release);
}

FreedMemoryWatch::~FreedMemoryWatch() { watched_marker.store(nullptr, std::memory_order_release); }

std::size_t FreedMemoryWatch::blocks_with_marker() const { return found.load(); }

}  // namespace korvela::platform::testing

// Plain malloc and free underneath, so that the sanitizers still see every block.
void* operator new(std::size_t size) { return korvela::platform::testing::allocate(size); }
void* operator new[](std::size_t size) { return korvela::platform::testing::allocate(size); }
void operator delete(void* block) noexcept { korvela::platform::testing::release(block); }
void operator delete[](void* block) noexcept { korvela::platform::testing::release(block); }
void operator delete(void* block, std::size_t) noexcept { korvela::platform::testing::release(block); }
void operator delete[](void* block, std::size_t) noexcept { korvela::platform::testing::release(block); }

#include "platform/json/node_storage.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>

#include "platform/secret/secret_string.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELA_NODE_STORAGE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVELA_NODE_STORAGE_ASAN 1
#endif
#ifdef KORVELA_NODE_STORAGE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace korvela::platform::json {

namespace {

using node_storage::Chunk;
using node_storage::kAlignment;

// The word before every block: the chunk it lies in, or null.
constexpr std::size_t kHeader = sizeof(void*);
static_assert(kHeader % kAlignment == 0);

constexpr std::size_t kSmallestChunk = 1024;
constexpr std::size_t kLargestChunk = 64 * 1024;
// Emptied chunks kept for the next documents, at most: enough for the largest
// answers of the gateway.
constexpr std::size_t kSpareChunks = 16;

std::size_t rounded(std::size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

// Released blocks and spare chunks are poisoned under the address sanitizer, so
// that a use of a freed container is found although its chunk lives on.
void poison(void* at, std::size_t bytes) {
#ifdef KORVELA_NODE_STORAGE_ASAN
  ASAN_POISON_MEMORY_REGION(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

void unpoison(void* at, std::size_t bytes) {
#ifdef KORVELA_NODE_STORAGE_ASAN
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

thread_local NodeChunks* placed = nullptr;

void* heap_block(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - kHeader) throw std::bad_array_new_length();
  void** header = static_cast<void**>(::operator new(kHeader + bytes));
  *header = nullptr;
  return header + 1;
}

}  // namespace

// The count of blocks in use starts at a bias while the chunk is being filled,
// so that blocks released meanwhile never bring it to zero; the bias gives way
// to the number handed out when the chunk is retired.
struct node_storage::Chunk {
  static constexpr std::size_t kFilling = std::size_t{1} << (std::numeric_limits<std::size_t>::digits - 2);

  std::atomic<std::size_t> in_use{kFilling};
  std::size_t bytes;
  std::size_t used = 0;  // known once the chunk is retired
  Chunk* next_spare = nullptr;

  explicit Chunk(std::size_t size) : bytes(size) {}

  char* first() { return reinterpret_cast<char*>(this) + rounded(sizeof(Chunk)); }
  char* end() { return reinterpret_cast<char*>(this) + bytes; }

  static Chunk* make(std::size_t bytes);
  void emptied() noexcept;

  // Releases `count` blocks (or takes them, for a negative count in modular
  // arithmetic); the chunk is emptied when none is left in use.
  void settle(std::size_t count) noexcept {
    if (in_use.fetch_sub(count, std::memory_order_acq_rel) == count) emptied();
  }
};

namespace {

// Chunks of the largest size that have been emptied and wiped wait here for
// the documents read after them, so that reading one large document after
// another neither takes memory from the heap nor gives it back, which the C
// library would return to the system and fault in again each time.
class SpareChunks {
 public:
  Chunk* take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    Chunk* chunk = first_;
    if (chunk == nullptr) return nullptr;
    first_ = chunk->next_spare;
    --count_;
    return chunk;
  }

  bool keep(Chunk* chunk) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == kSpareChunks) return false;
    chunk->next_spare = first_;
    first_ = chunk;
    ++count_;
    return true;
  }

 private:
  std::mutex mutex_;
  Chunk* first_ = nullptr;
  std::size_t count_ = 0;
};

// Made once and never destroyed, as chunks are emptied until the process ends.
SpareChunks& spare_chunks() {
  alignas(SpareChunks) static unsigned char storage[sizeof(SpareChunks)];
  static SpareChunks* const spare = ::new (static_cast<void*>(storage)) SpareChunks();
  return *spare;
}

}  // namespace

Chunk* Chunk::make(std::size_t bytes) {
  if (bytes == kLargestChunk) {
    if (Chunk* spare = spare_chunks().take()) {
      unpoison(spare, bytes);
      spare->in_use.store(kFilling, std::memory_order_relaxed);
      spare->used = 0;
      return spare;
    }
  }
  return ::new (::operator new(bytes)) Chunk(bytes);
}

// What the chunk's blocks held is wiped, since short texts live inside them,
// before the chunk is kept for reuse or freed.
void Chunk::emptied() noexcept {
  const std::size_t size = bytes;
  unpoison(this, size);
  secret::wipe(first(), used);
  if (size == kLargestChunk && spare_chunks().keep(this)) {
    poison(first(), static_cast<std::size_t>(end() - first()));
    return;
  }
  this->~Chunk();
  ::operator delete(static_cast<void*>(this));
}

void* node_storage::allocate(std::size_t bytes) {
  if (NodeChunks* chunks = placed) return chunks->take(bytes);
  return heap_block(bytes);
}

void node_storage::release(void* block, std::size_t bytes) noexcept {
  void** header = static_cast<void**>(block) - 1;
  auto* chunk = static_cast<Chunk*>(*header);
  if (chunk == nullptr) {
    ::operator delete(static_cast<void*>(header));
    return;
  }
  poison(header, kHeader + rounded(bytes));
  chunk->settle(1);
}

// A document takes some four times the bytes of its text.
NodeChunks::NodeChunks(std::size_t text_bytes)
    : next_chunk_bytes_(std::clamp(text_bytes, kSmallestChunk / 4, kLargestChunk / 4) * 4) {}

NodeChunks::~NodeChunks() { retire(); }

void NodeChunks::retire() noexcept {
  if (current_ == nullptr) return;
  poison(next_, static_cast<std::size_t>(end_ - next_));
  current_->used = static_cast<std::size_t>(next_ - current_->first());
  current_->settle(Chunk::kFilling - handed_out_);
  current_ = nullptr;
  handed_out_ = 0;
}

void* NodeChunks::take(std::size_t bytes) {
  // A block that would fill much of a chunk is a heap block of its own.
  if (bytes > kLargestChunk / 4) return heap_block(bytes);
  const std::size_t need = kHeader + rounded(bytes);
  if (current_ == nullptr || static_cast<std::size_t>(end_ - next_) < need) {
    retire();
    std::size_t size = next_chunk_bytes_;
    while (size - rounded(sizeof(Chunk)) < need) size *= 2;
    current_ = Chunk::make(size);
    next_ = current_->first();
    end_ = current_->end();
    next_chunk_bytes_ = std::min(size * 2, kLargestChunk);
  }
  void** header = reinterpret_cast<void**>(next_);
  next_ += need;
  ++handed_out_;
  *header = current_;
  return header + 1;
}

PlacedIn::PlacedIn(NodeChunks& chunks) : outer_(placed) { placed = &chunks; }
PlacedIn::~PlacedIn() { placed = outer_; }

}  // namespace korvela::platform::json

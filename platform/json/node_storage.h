#pragma once

// Where the arrays and objects of JSON values keep their elements and members.
//
// Every container allocates through NodeAllocator, which carries no state, so
// containers move and swap their buffers as with the standard allocator. A
// container made or grown in code gets a heap block of its own. The reader
// places the containers of a document one after another in chunks, a few larger
// heap blocks (NodeChunks), so that reading a document costs a few allocations
// instead of one a container and freeing it a few releases of memory.
//
// Each block is preceded by the chunk it lies in, or by none. A chunk counts the
// blocks in it that are in use and is freed with the last of them, on whichever
// thread that happens: a value moved out of a document, and everything left in
// the document, keep their own chunks for as long as they live, and neither
// depends on the other. Nothing is moved or copied inside a chunk, so no text
// is left behind in one that its value did not hold at its end.

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace korvela::platform::json {

namespace node_storage {

// Every element type is aligned to at most this; blocks begin on it.
inline constexpr std::size_t kAlignment = alignof(void*);

// A block of `bytes`: from the chunks placed on this thread (PlacedIn), else
// from the heap.
void* allocate(std::size_t bytes);
// Gives back a block of `bytes` that `allocate` gave.
void release(void* block, std::size_t bytes) noexcept;

struct Chunk;

}  // namespace node_storage

template <class T>
class NodeAllocator {
 public:
  using value_type = T;
  using is_always_equal = std::true_type;

  NodeAllocator() = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    static_assert(alignof(T) <= node_storage::kAlignment);
    return static_cast<T*>(node_storage::allocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { node_storage::release(block, count * sizeof(T)); }

  template <class U>
  friend bool operator==(NodeAllocator, NodeAllocator<U>) {
    return true;
  }
};

// The chunks of the document a reader builds: blocks are handed out from the
// current chunk, a new chunk is taken when it is full, and a block too large for
// a chunk goes on the heap. The chunks outlive this object for as long as any
// of their blocks is in use.
class NodeChunks {
 public:
  // The first chunk is sized for a document read from text of that many bytes.
  explicit NodeChunks(std::size_t text_bytes);
  ~NodeChunks();
  NodeChunks(const NodeChunks&) = delete;
  NodeChunks& operator=(const NodeChunks&) = delete;

  void* take(std::size_t bytes);

 private:
  void retire() noexcept;

  node_storage::Chunk* current_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t handed_out_ = 0;
  std::size_t next_chunk_bytes_;
};

// While it lives, the containers that allocate on this thread take their
// blocks from `chunks`. The reader opens one around the reservation of each
// container it builds, and nothing else.
class PlacedIn {
 public:
  explicit PlacedIn(NodeChunks& chunks);
  ~PlacedIn();
  PlacedIn(const PlacedIn&) = delete;
  PlacedIn& operator=(const PlacedIn&) = delete;

 private:
  NodeChunks* outer_;
};

}  // namespace korvela::platform::json

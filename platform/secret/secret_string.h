#pragma once
// Text that must not outlive its use in memory: tokens, codes, and requests that
// carry them. Every buffer a SecretString ever held is overwritten with zeros
// before it is released, also the old buffer when it grows.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvela::platform::secret {

// Overwrites the bytes with zeros in a way the compiler may not drop.
void wipe(void* data, std::size_t size);
// Overwrites the text's bytes with zeros, then empties it.
void wipe(std::string& text);

template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}
  T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, std::size_t n) {
    wipe(p, n * sizeof(T));
    std::allocator<T>{}.deallocate(p, n);
  }
  friend bool operator==(const WipingAllocator&, const WipingAllocator&) { return true; }
};

class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) { append(text); }
  // Takes the bytes of a plain string and wipes the plain one.
  static SecretString take(std::string& text);
  static SecretString take(std::string&& text) { return take(text); }

  std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  void reserve(std::size_t capacity) { bytes_.reserve(capacity); }
  void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void append(char c) { bytes_.push_back(c); }
  // Wipes the content; the buffer is kept for reuse.
  void clear();

  friend bool operator==(const SecretString& a, const SecretString& b) { return a.view() == b.view(); }

 private:
  std::vector<char, WipingAllocator<char>> bytes_;
};

}  // namespace korvela::platform::secret

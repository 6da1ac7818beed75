#pragma once

// A cell of process-wide data that is filled at most once and then only read.
//
// The first caller that needs the value runs the initialiser; a caller that comes
// while it runs waits for it, and every later caller reads the filled cell without
// locking. The value is never destroyed, so a reference to it stays valid until
// the process ends, even while static objects are torn down at exit.

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

namespace korvela::catalog {

template <class T>
class SetOnce {
 public:
  constexpr SetOnce() = default;
  SetOnce(const SetOnce&) = delete;
  SetOnce& operator=(const SetOnce&) = delete;

  // The value, made by `init()` when the cell is still empty.
  template <class Init>
  const T& get_or_init(Init&& init) {
    std::call_once(once_, [&] {
      const T* made = ::new (static_cast<void*>(storage_)) T(std::forward<Init>(init)());
      value_.store(made, std::memory_order_release);
    });
    return *value_.load(std::memory_order_acquire);
  }

  // The value, or null while the cell is empty or being filled.
  const T* get() const { return value_.load(std::memory_order_acquire); }

 private:
  std::once_flag once_;
  std::atomic<const T*> value_{nullptr};
  alignas(T) unsigned char storage_[sizeof(T)] = {};
};

}  // namespace korvela::catalog

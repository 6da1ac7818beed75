#pragma once

// The stack of the walks over a value (copy, comparison, destruction, writing),
// which never recurse on the machine stack, so that no value is too deep for them.
// Its first entries live inside it, so that the walk of a shallow value allocates
// nothing; deeper ones go on the heap.

#include <array>
#include <cstddef>
#include <vector>

namespace korvela::platform::json {

template <class Entry>
class WalkStack {
 public:
  bool empty() const { return size_ == 0; }

  void push(const Entry& entry) {
    if (size_ < kInline) {
      inline_[size_] = entry;
    } else {
      more_.push_back(entry);
    }
    ++size_;
  }

  Entry& top() { return size_ <= kInline ? inline_[size_ - 1] : more_.back(); }

  void pop() {
    if (size_ > kInline) more_.pop_back();
    --size_;
  }

 private:
  static constexpr std::size_t kInline = 32;
  std::array<Entry, kInline> inline_;
  std::vector<Entry> more_;
  std::size_t size_ = 0;
};

}  // namespace korvela::platform::json

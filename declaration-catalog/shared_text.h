#pragma once

// A text that several checked records refer to. The records share one allocation,
// so a reference stays valid however the records holding it are moved.

#include <memory>
#include <string>
#include <string_view>

namespace korvela::catalog {

class SharedText {
 public:
  SharedText() : text_(std::make_shared<const std::string>()) {}
  explicit SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}

  const std::string& str() const { return *text_; }
  std::string_view view() const { return *text_; }
  operator std::string_view() const { return *text_; }

  // Whether both refer to the same allocation, not merely to equal texts.
  bool shares_with(const SharedText& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }

 private:
  std::shared_ptr<const std::string> text_;
};

}  // namespace korvela::catalog

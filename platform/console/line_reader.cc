#include "platform/console/line_reader.h"

#include <cstring>
#include <utility>

namespace korvela::platform::console {

std::size_t LineReader::find_line_feed(std::string_view fresh) const {
  const void* feed = std::memchr(fresh.data(), '\n', fresh.size());
  return feed == nullptr ? std::string_view::npos : static_cast<const char*>(feed) - fresh.data();
}

Result<bool, io::IoError> LineReader::read_line(std::string& line) {
  if (line.capacity() > kKeptLineCapacity) {
    std::string().swap(line);
  } else {
    line.clear();
  }
  for (;;) {
    const std::size_t from = start_ + searched_;
    const std::size_t feed = find_line_feed(std::string_view(buffer_).substr(from));
    if (feed != std::string_view::npos) {
      hand_out(line, from + feed + 1);
      return true;
    }
    searched_ = buffer_.size() - start_;
    if (ended_) {
      if (searched_ == 0) return false;
      hand_out(line, buffer_.size());
      return true;
    }
    // The bytes handed out go before more are read, so a line in progress moves
    // at most once; a buffer that lines read together made large is replaced.
    if (start_ > 0) {
      if (buffer_.capacity() > kKeptLineCapacity) {
        buffer_ = buffer_.substr(start_);
      } else {
        buffer_.erase(0, start_);
      }
      start_ = 0;
    }
    auto got = source_.read_more(buffer_);
    if (!got) return fail(std::move(got).error());
    if (*got == 0) ended_ = true;
  }
}

void LineReader::hand_out(std::string& line, std::size_t end) {
  if (end - start_ <= kKeptLineCapacity) {
    line.assign(buffer_, start_, end - start_);
    start_ = end;
  } else {
    // A long line takes the buffer with it instead of a copy; what was read after
    // it starts a fresh buffer of its own size.
    std::string rest = buffer_.substr(end);
    line = std::move(buffer_);
    line.resize(end);
    line.erase(0, start_);
    buffer_ = std::move(rest);
    start_ = 0;
  }
  searched_ = 0;
}

}  // namespace korvela::platform::console

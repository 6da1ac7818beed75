#pragma once
// Lines out of a stream of bytes, in time linear in their length: every byte read
// is searched for a line feed once, however many reads a line takes, and the
// memory a long line needed is given back once the line has been handled.
//
//   LineReader lines(source);
//   std::string line;
//   while (*lines.read_line(line)) handle(line);  // failures: see read_line

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/io/io_error.h"

namespace korvela::platform::console {

class LineInput {
 public:
  virtual ~LineInput() = default;
  // Replaces `line` with the bytes up to and including the next line feed, or up to
  // the end of input; false when the input had already ended (nothing read).
  virtual Result<bool, io::IoError> read_line(std::string& line) = 0;
};

// Where a line reader's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Appends the next bytes of the input to `bytes` and says how many; 0 only once
  // the input has ended.
  virtual Result<std::size_t, io::IoError> read_more(std::string& bytes) = 0;
};

// Memory kept between lines: a line longer than this leaves with the reader's
// buffer, and a line string grown past it is released when it comes back.
inline constexpr std::size_t kKeptLineCapacity = std::size_t{1} << 20;

class LineReader : public LineInput {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The source's failure is passed on as it is. `line`, the string of the line
  // handled before, is released first when it has grown past kKeptLineCapacity.
  Result<bool, io::IoError> read_line(std::string& line) override;

  // The memory held for bytes read ahead of the lines handed out.
  std::size_t buffer_capacity() const { return buffer_.capacity(); }

 protected:
  // The place of the first line feed in `fresh`, npos when there is none. The
  // reader hands each byte it reads to this search once.
  virtual std::size_t find_line_feed(std::string_view fresh) const;

 private:
  void hand_out(std::string& line, std::size_t end);

  ByteSource& source_;
  std::string buffer_;
  std::size_t start_ = 0;     // the first byte not handed out yet
  std::size_t searched_ = 0;  // bytes from start_ on known to hold no line feed
  bool ended_ = false;
};

}  // namespace korvela::platform::console

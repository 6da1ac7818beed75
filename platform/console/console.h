#pragma once
// The process's standard streams: input read one line at a time, output written
// and flushed at once, and the one line a failing process leaves on standard error.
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

class Output {
 public:
  virtual ~Output() = default;
  // Writes all bytes and flushes them before returning.
  virtual Status<io::IoError> write_and_flush(std::string_view bytes) = 0;
};

// Standard input and output, held by one owner for the whole run. Making it stops
// a closed output from killing the process with SIGPIPE: writing to it is then a
// BrokenPipe failure.
class StandardStreams {
 public:
  StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  LineInput& input();
  Output& output();

 private:
  class Input final : public LineInput {
   public:
    Result<bool, io::IoError> read_line(std::string& line) override;

   private:
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
  };
  class StandardOutput final : public Output {
   public:
    Status<io::IoError> write_and_flush(std::string_view bytes) override;
  };
  Input input_;
  StandardOutput output_;
};

// Writes the text to standard error; a failure is ignored.
void write_standard_error(std::string_view text);

}  // namespace korvela::platform::console

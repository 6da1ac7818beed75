#pragma once
// The process's standard streams: input read one line at a time (`LineInput`,
// line_reader.h), output written and flushed at once, and the one line a failing
// process leaves on standard error.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/console/line_reader.h"
#include "platform/io/io_error.h"

namespace korvela::platform::console {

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
  class StandardInput final : public ByteSource {
   public:
    Result<std::size_t, io::IoError> read_more(std::string& bytes) override;
  };
  class StandardOutput final : public Output {
   public:
    Status<io::IoError> write_and_flush(std::string_view bytes) override;
  };
  StandardInput source_;
  LineReader input_{source_};
  StandardOutput output_;
};

// Writes the text to standard error; a failure is ignored.
void write_standard_error(std::string_view text);

}  // namespace korvela::platform::console

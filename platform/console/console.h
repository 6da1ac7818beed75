#pragma once
// The process's standard streams: input read one line at a time (`LineInput`,
// line_reader.h), output written and flushed at once, and the one line a failing
// process leaves on standard error.
#include <cstddef>
#include <memory>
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
// BrokenPipe failure. On Windows both streams are binary (no line end or 0x1A is
// changed or ends the input), and a stream that is a console goes through the
// UTF-16 layer of wide_console.h.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  LineInput& input();
  Output& output();

 private:
  // The system's streams (console.cc, console_windows.cc).
  struct Streams;
  std::unique_ptr<Streams> streams_;
};

// Writes the text to standard error; a failure is ignored.
void write_standard_error(std::string_view text);

}  // namespace korvela::platform::console

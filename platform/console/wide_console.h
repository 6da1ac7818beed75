#pragma once
// Standard input and output on a console that speaks UTF-16, as the Windows console
// does: lines are read as UTF-16 and handed on as UTF-8, replies are written as
// UTF-8 and shown as UTF-16. A console line ends with "\r\n", and that pair is
// handed on as the line feed alone that ends a line on a pipe. On a pipe or file
// the bytes pass unchanged instead (`StandardStreams`); this layer is chosen only
// when the stream is a console.
//
// An unpaired surrogate from the console is handed on in the three-byte form of
// its code unit, which no strict UTF-8 reader accepts: such a line is refused like
// any other line of invalid UTF-8. A reply that is not valid UTF-8 is an
// InvalidData failure, since a console can show only characters.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/console/console.h"
#include "platform/io/io_error.h"

namespace korvela::platform::console {

// The console itself: it reads and writes UTF-16 code units.
class WideConsole {
 public:
  virtual ~WideConsole() = default;
  // Reads at most `units.size()` code units; 0 at the end of input.
  virtual Result<std::size_t, io::IoError> read_units(std::span<char16_t> units) = 0;
  virtual Status<io::IoError> write_units(std::u16string_view units) = 0;
};

class WideConsoleInput final : public LineInput {
 public:
  explicit WideConsoleInput(WideConsole& console) : source_(console), lines_(source_) {}
  Result<bool, io::IoError> read_line(std::string& line) override { return lines_.read_line(line); }

 private:
  // The console's code units as UTF-8 bytes.
  class Utf8Source final : public ByteSource {
   public:
    explicit Utf8Source(WideConsole& console) : console_(console) {}
    Result<std::size_t, io::IoError> read_more(std::string& bytes) override;

   private:
    // Appends one read's units (at least one) as UTF-8, each "\r\n" as "\n"; a
    // carriage return at the end is held back.
    void append_units(std::u16string_view fresh, std::string& bytes);

    WideConsole& console_;
    char16_t pending_high_ = 0;
    // A carriage return that ended the last read, held until the next unit shows
    // whether it starts a line end.
    bool pending_return_ = false;
  };
  Utf8Source source_;
  LineReader lines_;
};

class WideConsoleOutput final : public Output {
 public:
  explicit WideConsoleOutput(WideConsole& console) : console_(console) {}
  Status<io::IoError> write_and_flush(std::string_view bytes) override;

 private:
  WideConsole& console_;
};

}  // namespace korvela::platform::console

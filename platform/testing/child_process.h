#pragma once
// Test support: runs a program as a child process with the given standard input
// and collects what it writes and how it ends.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/io/io_error.h"

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace korvela::platform::testing {

struct ChildOutcome {
  std::string out;
  std::string err;
  // The exit status; -1 when the child was ended by a signal (Linux).
  int exit_status = -1;
  bool timed_out = false;
  // The most memory the child held at once (its peak resident set), in KiB, as
  // last seen while it ran (it is looked at every 20 ms or so); 0 for a child that
  // ended before it was first looked at. On Windows: its peak working set.
  long peak_memory_kib = 0;
};

// What the child's standard output is.
enum class ChildOutput : std::uint8_t {
  collected,      // a pipe read into ChildOutcome::out
  reader_closed,  // a pipe whose reading end is closed: every write fails
  closed,         // no open descriptor at all (Windows: a handle open only for reading)
};

// Starts `program` with `arguments` (without the program name) and SIGPIPE at its
// default (on Windows: inheriting only its three standard handles), writes `input`
// to its standard input and closes it, and waits for the end; a child still
// running after `limit` is killed.
Result<ChildOutcome, io::IoError> run_child(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            std::string_view input,
                                            std::chrono::milliseconds limit,
                                            ChildOutput output = ChildOutput::collected);

#ifndef _WIN32
// (For the benchmarks, which are built on Linux only.) Starts `program` with `arguments` and its standard error discarded, writes
// `line` to its standard input (which stays open), and measures the time from
// just before the start to the end of the first line it writes; then closes its
// input and waits for its end. Fails when the child ends, or `limit` passes,
// before that line.
Result<std::chrono::nanoseconds, io::IoError> time_to_first_line(const std::string& program,
                                                                 const std::vector<std::string>& arguments,
                                                                 std::string_view line,
                                                                 std::chrono::milliseconds limit);

// (For the benchmarks.) A child that keeps running between exchanges of lines:
// pipes to its standard input and output, its standard error discarded. While any
// LineChild lives, SIGPIPE is ignored in this process, so that writing to a child
// that has ended fails instead of ending the program. Dropping it closes the
// child's input and waits for its end.
class LineChild {
 public:
  static Result<LineChild, io::IoError> start(const std::string& program, const std::vector<std::string>& arguments);
  LineChild(LineChild&& other) noexcept;
  LineChild& operator=(LineChild&&) = delete;
  ~LineChild();

  // Writes `line` (ending in a line feed) whole, then reads the child's next line;
  // the view, line feed included, stays valid until the next exchange. The line is
  // written before anything is read, so the child's answer must fit its pipe
  // (64 KiB) while the line is still being written.
  Result<std::string_view, io::IoError> exchange(std::string_view line);

 private:
  LineChild(pid_t pid, int input, int output);
  Status<io::IoError> read_more();

  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
  // What has been read, in its first `filled_` bytes: the line last handed out,
  // then anything after it.
  std::string received_;
  std::size_t filled_ = 0;
  std::size_t line_size_ = 0;
};
#endif

}  // namespace korvela::platform::testing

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
#endif

}  // namespace korvela::platform::testing

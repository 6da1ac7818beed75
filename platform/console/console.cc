/*
 * Reads and writes the standard streams directly through their file descriptors, retrying calls
 * that a signal interrupts and reporting other failures as IoError.
 */
#include "platform/console/console.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace korvela::platform::console {
namespace {

Status<io::IoError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // An interrupted call has written nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return fail(io::last_os_error());
    }
    if (n == 0) return fail(io::IoError{io::IoErrorKind::write_zero, 0, "failed to write whole buffer"});
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Done{};
}

}  // namespace

// The setting holds for the whole process, not just for this object.
StandardStreams::StandardStreams() { ::signal(SIGPIPE, SIG_IGN); }

LineInput& StandardStreams::input() { return input_; }
Output& StandardStreams::output() { return output_; }

Result<std::size_t, io::IoError> StandardStreams::StandardInput::read_more(std::string& bytes) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n >= 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
      // Zero means end of input, on which LineReader stops reading.
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR) return fail(io::last_os_error());
  }
}

Status<io::IoError> StandardStreams::StandardOutput::write_and_flush(std::string_view bytes) {
  // Written straight to the descriptor: nothing is buffered, so nothing needs flushing.
  return write_all(STDOUT_FILENO, bytes);
}

void write_standard_error(std::string_view text) { (void)write_all(STDERR_FILENO, text); }

}  // namespace korvela::platform::console

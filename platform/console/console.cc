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
      if (errno == EINTR) continue;
      return fail(io::last_os_error());
    }
    if (n == 0) return fail(io::IoError{io::IoErrorKind::write_zero, 0, "failed to write whole buffer"});
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Done{};
}

}  // namespace

StandardStreams::StandardStreams() { ::signal(SIGPIPE, SIG_IGN); }

LineInput& StandardStreams::input() { return input_; }
Output& StandardStreams::output() { return output_; }

Result<bool, io::IoError> StandardStreams::Input::read_line(std::string& line) {
  line.clear();
  for (;;) {
    const std::size_t feed = buffer_.find('\n', start_);
    if (feed != std::string::npos) {
      line.assign(buffer_, start_, feed + 1 - start_);
      start_ = feed + 1;
      return true;
    }
    if (ended_) {
      line.assign(buffer_, start_);
      buffer_.clear();
      start_ = 0;
      return !line.empty();
    }
    buffer_.erase(0, start_);
    start_ = 0;
    char chunk[8192];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(io::last_os_error());
    }
    if (n == 0) {
      ended_ = true;
    } else {
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
}

Status<io::IoError> StandardStreams::StandardOutput::write_and_flush(std::string_view bytes) {
  // Written straight to the descriptor: nothing is buffered, so nothing needs flushing.
  return write_all(STDOUT_FILENO, bytes);
}

void write_standard_error(std::string_view text) { (void)write_all(STDERR_FILENO, text); }

}  // namespace korvela::platform::console

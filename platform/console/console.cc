/*
 * Moves bytes between the process's standard descriptors and the line and output interfaces with
 * plain read and write calls. Standard output and standard error share one write loop, which stops
 * at the first failure that is not an interrupted call. Input arrives in chunks through a byte
 * source on which the line reader is built.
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
      if (errno == EINTR) continue;
      return fail(io::last_os_error());
    }
    if (n == 0) return fail(io::IoError{io::IoErrorKind::write_zero, 0, "failed to write whole buffer"});
    // A write may take only part of the bytes: if 4 of 10 are taken, the next call gets the last
    // 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Done{};
}

class StandardInput final : public ByteSource {
 public:
  Result<std::size_t, io::IoError> read_more(std::string& bytes) override {
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      // Zero means the end of input: nothing is appended and 0 is returned.
      if (n >= 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
        return static_cast<std::size_t>(n);
      }
      if (errno != EINTR) return fail(io::last_os_error());
    }
  }
};

class StandardOutput final : public Output {
 public:
  Status<io::IoError> write_and_flush(std::string_view bytes) override {
    // Written straight to the descriptor: nothing is buffered, so nothing needs flushing.
    return write_all(STDOUT_FILENO, bytes);
  }
};

}  // namespace

struct StandardStreams::Streams {
  StandardInput source;
  // Built from source, so source must stay declared before it.
  LineReader input{source};
  StandardOutput output;
};

StandardStreams::StandardStreams() : streams_(std::make_unique<Streams>()) { ::signal(SIGPIPE, SIG_IGN); }
StandardStreams::~StandardStreams() = default;

LineInput& StandardStreams::input() { return streams_->input; }
Output& StandardStreams::output() { return streams_->output; }

void write_standard_error(std::string_view text) { (void)write_all(STDERR_FILENO, text); }

}  // namespace korvela::platform::console

/*
 * Copies a file block by block into a secret string until read reports the end. The stack buffer
 * also holds file bytes, so it is wiped both at the end and on a read failure.
 */
#include "platform/file/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace korvela::platform::file {
namespace {

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

}  // namespace

Result<secret::SecretString, io::IoError> read_file(const std::string& path) {
  // c_str() would end at the NUL, and a different, shorter path would be opened.
  if (path.find('\0') != std::string::npos) {
    return fail(io::IoError{io::IoErrorKind::invalid_input, 0, "file name contained an unexpected NUL byte"});
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(io::last_os_error());
  FileCloser closer{fd};
  secret::SecretString out;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(std::string_view(buffer, static_cast<std::size_t>(n)));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Taken before the wipe and the close, either of which could change errno.
      const io::IoError error = io::last_os_error();
      secret::wipe(buffer, sizeof buffer);
      return fail(error);
    }
  }
  secret::wipe(buffer, sizeof buffer);
  return out;
}

}  // namespace korvela::platform::file

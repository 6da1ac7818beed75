/*
 * Sorts errno values into failure kinds and fetches the system's text for a code.
 */
#include <cerrno>
#include <cstring>

#include "platform/io/io_error.h"

namespace korvela::platform::io {

IoErrorKind kind_of_os_error(int code) {
  switch (code) {
    case ENOENT: return IoErrorKind::not_found;
    case EACCES:
    case EPERM: return IoErrorKind::permission_denied;
    case ECONNREFUSED: return IoErrorKind::connection_refused;
    case ECONNRESET: return IoErrorKind::connection_reset;
    case ECONNABORTED: return IoErrorKind::connection_aborted;
    case ENOTCONN: return IoErrorKind::not_connected;
    case EPIPE: return IoErrorKind::broken_pipe;
    // Where both names share one value, a second label would be a duplicate case and not compile.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return IoErrorKind::would_block;
    case EINVAL: return IoErrorKind::invalid_input;
    case ETIMEDOUT: return IoErrorKind::timed_out;
    default: return IoErrorKind::other;
  }
}

// Call it straight after the failure, since later calls may overwrite errno.
IoError last_os_error() { return os_error(errno); }

std::string system_message(int code) {
  // The text is copied into the returned string before this buffer goes away.
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace korvela::platform::io

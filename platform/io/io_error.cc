/*
 * Sorts system error codes into the kinds that callers test and turns failures into display text.
 * os_error keeps the code beside its kind, and describe later looks up the system's wording from
 * that code.
 */
#include "platform/io/io_error.h"

#include <cerrno>
#include <cstring>

#include "platform/text/decimal.h"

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
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two codes differ, because equal case labels in one switch are an
    // error.
    case EWOULDBLOCK:
#endif
      return IoErrorKind::would_block;
    case EINVAL: return IoErrorKind::invalid_input;
    case ETIMEDOUT: return IoErrorKind::timed_out;
    default: return IoErrorKind::other;
  }
}

IoError os_error(int code) { return IoError{kind_of_os_error(code), code, {}}; }

// Must run before any other call that may set errno.
IoError last_os_error() { return os_error(errno); }

std::string describe(const IoError& error) {
  // Code 0 marks a failure that carries its own message.
  if (error.os_code == 0) return error.message;
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(error.os_code, buffer, sizeof buffer);
  std::string out = text;
  out += " (os error ";
  text::append_decimal(out, static_cast<std::int64_t>(error.os_code));
  out += ')';
  return out;
}

}  // namespace korvela::platform::io

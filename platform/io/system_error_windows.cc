#include <winsock2.h>
#include <windows.h>

#include <string_view>

#include "platform/io/io_error.h"
#include "platform/text/utf16.h"

namespace korvela::platform::io {

// Only the codes whose errno the Linux build maps; the rest are `other` there too.
IoErrorKind kind_of_os_error(int code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return IoErrorKind::not_found;
    case ERROR_ACCESS_DENIED:
    case WSAEACCES: return IoErrorKind::permission_denied;
    case WSAECONNREFUSED: return IoErrorKind::connection_refused;
    case WSAECONNRESET: return IoErrorKind::connection_reset;
    case WSAECONNABORTED: return IoErrorKind::connection_aborted;
    case WSAENOTCONN: return IoErrorKind::not_connected;
    // A pipe whose other end has gone, read or written: EPIPE's case.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return IoErrorKind::broken_pipe;
    case WSAEWOULDBLOCK: return IoErrorKind::would_block;
    case ERROR_INVALID_PARAMETER:
    case WSAEINVAL: return IoErrorKind::invalid_input;
    case WSAETIMEDOUT: return IoErrorKind::timed_out;
    default: return IoErrorKind::other;
  }
}

IoError last_os_error() { return os_error(static_cast<int>(::GetLastError())); }

std::string system_message(int code) {
  wchar_t buffer[512];
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer / sizeof buffer[0], nullptr);
  std::u16string_view units(reinterpret_cast<const char16_t*>(buffer), length);
  // The system's texts end with a line end, which a one-line description drops.
  while (!units.empty() && (units.back() == u'\n' || units.back() == u'\r' || units.back() == u' ')) {
    units.remove_suffix(1);
  }
  if (units.empty()) return "unknown error " + std::to_string(code);
  std::string out;
  char16_t pending = 0;
  text::append_utf16_as_utf8(units, pending, out);
  return out;
}

}  // namespace korvela::platform::io

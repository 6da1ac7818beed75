#include "platform/io/io_error.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <cerrno>
#endif

#include <string>

namespace korvela::platform::io {
namespace {

// Each system code takes the kind that the matching errno has on Linux, so that
// the server decides on a refresh, a retry or a time-out alike on both systems.
TEST(IoError, SystemCodesTakeTheKindsOfTheirLinuxErrno) {
  const struct {
    int code;
    IoErrorKind kind;
  } cases[] = {
#ifdef _WIN32
      {ERROR_FILE_NOT_FOUND, IoErrorKind::not_found},
      {ERROR_PATH_NOT_FOUND, IoErrorKind::not_found},
      {ERROR_ACCESS_DENIED, IoErrorKind::permission_denied},
      {WSAEACCES, IoErrorKind::permission_denied},
      {WSAECONNREFUSED, IoErrorKind::connection_refused},
      {WSAECONNRESET, IoErrorKind::connection_reset},
      {WSAECONNABORTED, IoErrorKind::connection_aborted},
      {WSAENOTCONN, IoErrorKind::not_connected},
      {ERROR_BROKEN_PIPE, IoErrorKind::broken_pipe},
      {ERROR_NO_DATA, IoErrorKind::broken_pipe},
      {WSAEWOULDBLOCK, IoErrorKind::would_block},
      {ERROR_INVALID_PARAMETER, IoErrorKind::invalid_input},
      {WSAEINVAL, IoErrorKind::invalid_input},
      {WSAETIMEDOUT, IoErrorKind::timed_out},
      {WSAEHOSTUNREACH, IoErrorKind::other},
      {ERROR_INVALID_HANDLE, IoErrorKind::other},
#else
      {ENOENT, IoErrorKind::not_found},
      {EACCES, IoErrorKind::permission_denied},
      {EPERM, IoErrorKind::permission_denied},
      {ECONNREFUSED, IoErrorKind::connection_refused},
      {ECONNRESET, IoErrorKind::connection_reset},
      {ECONNABORTED, IoErrorKind::connection_aborted},
      {ENOTCONN, IoErrorKind::not_connected},
      {EPIPE, IoErrorKind::broken_pipe},
      {EAGAIN, IoErrorKind::would_block},
      {EINVAL, IoErrorKind::invalid_input},
      {ETIMEDOUT, IoErrorKind::timed_out},
      {EHOSTUNREACH, IoErrorKind::other},
      {EBADF, IoErrorKind::other},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(kind_of_os_error(c.code), c.kind);
    EXPECT_EQ(os_error(c.code), (IoError{c.kind, c.code, {}}));
  }
}

// A failure with a code reads as the system's own text for it and the code; one
// without reads as its message.
TEST(IoError, DescribesACodeWithTheSystemsOwnText) {
#ifdef _WIN32
  const int refused = WSAECONNREFUSED;
#else
  const int refused = ECONNREFUSED;
#endif
  const std::string text = system_message(refused);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '\r');
  EXPECT_EQ(describe(os_error(refused)), text + " (os error " + std::to_string(refused) + ")");
  EXPECT_EQ(describe(IoError{IoErrorKind::invalid_data, 0, "bad bytes"}), "bad bytes");
}

}  // namespace
}  // namespace korvela::platform::io

#pragma once
// Failures of operating-system input and output: a kind that callers test, and
// either a short message of our own or the system's error code.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvela::platform::io {

// The kinds of I/O failure the program creates, tests or meets. Codes that map to
// none of these are `other`.
enum class IoErrorKind : std::uint8_t {
  not_found,
  permission_denied,
  connection_refused,
  connection_reset,
  connection_aborted,
  not_connected,
  broken_pipe,
  would_block,
  invalid_input,
  invalid_data,
  timed_out,
  write_zero,
  unexpected_eof,
  other,
};

struct IoError {
  IoErrorKind kind = IoErrorKind::other;
  // The system's error code, or 0 for a failure described by `message`.
  int os_code = 0;
  std::string message;

  friend bool operator==(const IoError&, const IoError&) = default;
};

// The kind that a system error code stands for. On Windows the codes are those of
// Win32 and Winsock, each taking the kind its matching errno has on Linux.
IoErrorKind kind_of_os_error(int code);

// A failure from a system error code, with its kind.
IoError os_error(int code);

// The failure of the last system call (errno; GetLastError on Windows).
IoError last_os_error();

// The system's own description of the code (strerror on Linux, FormatMessageW on
// Windows), without a line end.
std::string system_message(int code);

// The display text: the message, or the system's description of the code
// followed by " (os error N)".
std::string describe(const IoError& error);

}  // namespace korvela::platform::io

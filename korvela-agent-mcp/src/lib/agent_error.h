#pragma once
// The failure value of the server: an I/O failure with its kind, or the failure of
// a reader or parser passed through with that component's own text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/io_error.h"
#include "platform/json/reader.h"

namespace korvela::agent {

using IoErrorKind = platform::io::IoErrorKind;

// Where a failure that is not an I/O failure comes from.
enum class ErrorOrigin : std::uint8_t {
  io,
  json_reader,
  address_parser,
  integer_parser,
  utf8_check,
  clock,
};

class AgentError {
 public:
  // An I/O failure with a message of our own.
  static AgentError io(IoErrorKind kind, std::string_view message);
  // An I/O failure as the platform reported it (with the system's code, or not).
  static AgentError io(platform::io::IoError error);
  // A failure of a reader or parser, with its own text.
  static AgentError passed(ErrorOrigin origin, std::string text);
  static AgentError from_read_error(const platform::json::ReadError& error);

  ErrorOrigin origin() const { return origin_; }
  bool is_io() const { return origin_ == ErrorOrigin::io; }
  // The kind of an I/O failure; none for any other failure.
  std::optional<IoErrorKind> io_kind() const;
  bool is_io(IoErrorKind kind) const { return is_io() && io_.kind == kind; }
  // The system's error code of an I/O failure, or 0.
  int os_code() const { return io_.os_code; }
  // The display text: our message, the system's description of its code, or the
  // reader's or parser's own text.
  std::string text() const;

  friend bool operator==(const AgentError&, const AgentError&) = default;

 private:
  AgentError(ErrorOrigin origin, platform::io::IoError io) : origin_(origin), io_(std::move(io)) {}
  ErrorOrigin origin_;
  // For an I/O failure its kind, code and message; otherwise only the message.
  platform::io::IoError io_;
};

}  // namespace korvela::agent

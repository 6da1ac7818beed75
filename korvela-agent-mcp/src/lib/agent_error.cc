/*
 * Stores I/O failures and passed-through reader or parser failures in the same `IoError` field,
 * and lets the origin decide whether its kind and code mean anything.
 */
#include "korvela-agent-mcp/src/lib/agent_error.h"

#include "platform/text/decimal.h"

namespace korvela::agent {

AgentError AgentError::io(IoErrorKind kind, std::string_view message) {
  return AgentError(ErrorOrigin::io, platform::io::IoError{kind, 0, std::string(message)});
}

AgentError AgentError::io(platform::io::IoError error) {
  return AgentError(ErrorOrigin::io, std::move(error));
}

// The kind `other` is only a filler here; `io_kind` hides it by checking the origin first.
AgentError AgentError::passed(ErrorOrigin origin, std::string text) {
  return AgentError(origin, platform::io::IoError{IoErrorKind::other, 0, std::move(text)});
}

AgentError AgentError::from_read_error(const platform::json::ReadError& error) {
  std::string text = error.message;
  text += " at line ";
  platform::text::append_decimal(text, static_cast<std::uint64_t>(error.line));
  text += " column ";
  platform::text::append_decimal(text, static_cast<std::uint64_t>(error.column));
  return passed(ErrorOrigin::json_reader, std::move(text));
}

std::optional<IoErrorKind> AgentError::io_kind() const {
  if (!is_io()) return std::nullopt;
  return io_.kind;
}

std::string AgentError::text() const {
  if (is_io()) return platform::io::describe(io_);
  return io_.message;
}

}  // namespace korvela::agent

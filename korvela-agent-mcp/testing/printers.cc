/*
 * Writes error kinds and agent errors as words; each PrintTo sits in its type's namespace, where
 * GoogleTest finds it by argument-dependent lookup.
 */
#include "korvela-agent-mcp/testing/printers.h"

#include <string_view>

namespace korvela::platform::io {

void PrintTo(IoErrorKind kind, std::ostream* out) {
  // The enum's value is the index, so the order must follow the enum; a value past the end prints
  // "?".
  constexpr std::string_view kNames[] = {
      "NotFound",     "PermissionDenied", "ConnectionRefused", "ConnectionReset", "ConnectionAborted",
      "NotConnected", "BrokenPipe",       "WouldBlock",        "InvalidInput",    "InvalidData",
      "TimedOut",     "WriteZero",        "UnexpectedEof",     "Other"};
  const auto index = static_cast<std::size_t>(kind);
  *out << (index < std::size(kNames) ? kNames[index] : std::string_view("?"));
}

}  // namespace korvela::platform::io

namespace korvela::agent {

void PrintTo(const AgentError& error, std::ostream* out) {
  // Also indexed by value: a new origin needs its name at the matching place.
  constexpr std::string_view kOrigins[] = {"io", "json reader", "address parser", "integer parser",
                                           "utf-8 check", "clock"};
  *out << kOrigins[static_cast<std::size_t>(error.origin())];
  if (const auto kind = error.io_kind()) {
    *out << ' ';
    platform::io::PrintTo(*kind, out);
  }
  *out << " \"" << error.text() << '"';
}

}  // namespace korvela::agent

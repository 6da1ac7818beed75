#pragma once
// Readable test failures: how GoogleTest prints the server's failure values.
#include <ostream>

#include "korvela-agent-mcp/src/lib/agent_error.h"

namespace korvela::platform::io {
void PrintTo(IoErrorKind kind, std::ostream* out);
}  // namespace korvela::platform::io

namespace korvela::agent {
void PrintTo(const AgentError& error, std::ostream* out);
}  // namespace korvela::agent

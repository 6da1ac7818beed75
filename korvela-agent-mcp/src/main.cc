// The korvela-agent-mcp program: an MCP server on standard input and output.
#include <string>
#include <vector>

#include "korvela-agent-mcp/src/lib/serve.h"
#include "platform/console/console.h"

namespace {

// The only text the program ever writes to standard error.
constexpr std::string_view kFailureLine = "korvela-agent-mcp failed\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  korvela::platform::console::StandardStreams streams;
  if (auto served = korvela::agent::serve(arguments, streams.input(), streams.output()); !served) {
    korvela::platform::console::write_standard_error(kFailureLine);
    return 1;
  }
  return 0;
}

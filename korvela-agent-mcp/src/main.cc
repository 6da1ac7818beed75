// The korvela-agent-mcp program: an MCP server on standard input and output.
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "korvela-agent-mcp/src/lib/serve.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "platform/console/console.h"
#include "platform/process/arguments.h"

namespace {

// The only text the program ever writes to standard error.
constexpr std::string_view kFailureLine = "korvela-agent-mcp failed\n";

int fail_start() {
  korvela::platform::console::write_standard_error(kFailureLine);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Failures are values, but the runtime itself can still give up (memory exhausted
  // on a huge line): then, too, the one failure line is all standard error shows.
  std::set_terminate([] {
    korvela::platform::console::write_standard_error(kFailureLine);
    std::_Exit(1);
  });
  // The built-in catalog must read and check cleanly before anything else is done.
  if (!korvela::kit::load_connector_catalog()) return fail_start();
  const std::vector<std::string> arguments = korvela::platform::process::program_arguments(argc, argv);
  korvela::platform::console::StandardStreams streams;
  if (auto served = korvela::agent::serve(arguments, streams.input(), streams.output()); !served) {
    return fail_start();
  }
  return 0;
}

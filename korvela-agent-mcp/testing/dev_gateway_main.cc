// korvela-dev-gateway: a small stand-in for the Korvela gateway, for trying the
// server by hand and for the demo. It listens on 127.0.0.1 (a free port, or the one
// given with --port), prints its address as the first line of standard output and
// answers until it is stopped (dev_gateway.h says how).
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "korvela-agent-mcp/testing/dev_gateway.h"
#include "platform/console/console.h"

using korvela::agent::testing::DevGateway;
using korvela::agent::testing::FakeGateway;
using korvela::agent::testing::Request;

int main(int argc, char** argv) {
  // Port 0 asks the system for a free port, which is why the address has to be printed.
  std::uint16_t port = 0;
  if (argc == 3 && std::string_view(argv[1]) == "--port") {
    port = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10));
  } else if (argc != 1) {
    korvela::platform::console::write_standard_error("usage: korvela-dev-gateway [--port N]\n");
    return 2;
  }
  // dev is declared before gateway and so outlives it, as the responder holds a reference to dev.
  DevGateway dev;
  FakeGateway gateway(port);
  // The responder is in place before the address is printed, so a client that reads the address
  // and connects at once gets real answers.
  gateway.set_responder([&dev](const Request& request) { return dev.answer(request); });
  korvela::platform::console::StandardStreams streams;
  // The flush lets a script reading through a pipe see the address at once; without a reader for
  // it the program gives up.
  if (!streams.output().write_and_flush(gateway.url() + "\n")) return 1;
  // Requests are answered while this thread sleeps. Leaving main would destroy the gateway, so the
  // loop has no end.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

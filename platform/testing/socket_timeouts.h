#pragma once
// Test support: the time-outs set on a TCP socket of this process, found by the
// port of the server it is connected to. A test that runs the client in its own
// process and the server on a thread sees through it the time-outs a request was
// sent with, while the server holds the request.
#include <chrono>
#include <cstdint>
#include <optional>

namespace korvela::platform::testing {

struct SocketTimeouts {
  // Zero stands for no time-out.
  std::chrono::milliseconds send{0};
  std::chrono::milliseconds receive{0};

  friend bool operator==(const SocketTimeouts&, const SocketTimeouts&) = default;
};

// The time-outs of this process's socket connected to 127.0.0.1 at `server_port`;
// absent when there is no such socket (a client in another process, say).
std::optional<SocketTimeouts> client_socket_timeouts(std::uint16_t server_port);

}  // namespace korvela::platform::testing

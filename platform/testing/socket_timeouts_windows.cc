/*
 * Goes through the client sockets, takes the first whose peer is the loopback address at the given
 * port, and reads its two time-outs back.
 */
#include <winsock2.h>

#include "platform/net/tcp.h"
#include "platform/testing/socket_timeouts.h"

namespace korvela::platform::testing {
namespace {

std::optional<std::chrono::milliseconds> timeout_of(SOCKET s, int option) {
  // Windows holds these options as a DWORD of milliseconds, not a timeval.
  DWORD value = 0;
  int size = sizeof value;
  if (::getsockopt(s, SOL_SOCKET, option, reinterpret_cast<char*>(&value), &size) != 0) return std::nullopt;
  return std::chrono::milliseconds(value);
}

bool is_connected_to(SOCKET s, std::uint16_t server_port) {
  sockaddr_in peer{};
  int size = sizeof peer;
  // Fails for a socket that is not connected, which then counts as no match.
  if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  return peer.sin_family == AF_INET && ntohs(peer.sin_port) == server_port &&
         ntohl(peer.sin_addr.s_addr) == INADDR_LOOPBACK;
}

}  // namespace

// The socket layer's own list of client sockets stands in for /proc/self/fd.
std::optional<SocketTimeouts> client_socket_timeouts(std::uint16_t server_port) {
  std::optional<SocketTimeouts> found;
  // Kept apart from `found`: if a time-out of the first match cannot be read, the result stays
  // absent and no later socket is tried.
  bool seen = false;
  net::visit_client_sockets([&](net::SocketHandle handle) {
    const SOCKET s = static_cast<SOCKET>(handle);
    if (seen || !is_connected_to(s, server_port)) return;
    seen = true;
    auto send = timeout_of(s, SO_SNDTIMEO);
    auto receive = timeout_of(s, SO_RCVTIMEO);
    if (send && receive) found = SocketTimeouts{*send, *receive};
  });
  return found;
}

}  // namespace korvela::platform::testing

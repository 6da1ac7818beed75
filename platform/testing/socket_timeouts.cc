/*
 * Finds a client socket of this process by walking its open descriptors in /proc/self/fd and
 * comparing each one's peer with the server's loopback port. The first match has both its
 * time-outs read through getsockopt; if either cannot be read, the result is absent.
 */
#include "platform/testing/socket_timeouts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvela::platform::testing {
namespace {

std::optional<std::chrono::milliseconds> timeout_of(int fd, int option) {
  timeval value{};
  socklen_t size = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, option, &value, &size) != 0) return std::nullopt;
  // 2 s and 500000 µs give 2500 ms; a remainder below one millisecond is cut off.
  return std::chrono::milliseconds(std::int64_t{value.tv_sec} * 1000 + value.tv_usec / 1000);
}

bool is_connected_to(int fd, std::uint16_t server_port) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  // Fails for files, pipes and listening sockets. The server's accepted socket is passed over as
  // well, since its peer port is the client's own.
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  return peer.sin_family == AF_INET && ntohs(peer.sin_port) == server_port &&
         ntohl(peer.sin_addr.s_addr) == INADDR_LOOPBACK;
}

}  // namespace

std::optional<SocketTimeouts> client_socket_timeouts(std::uint16_t server_port) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    if (!is_connected_to(fd, server_port)) continue;
    auto send = timeout_of(fd, SO_SNDTIMEO);
    auto receive = timeout_of(fd, SO_RCVTIMEO);
    if (!send || !receive) return std::nullopt;
    return SocketTimeouts{*send, *receive};
  }
  return std::nullopt;
}

}  // namespace korvela::platform::testing

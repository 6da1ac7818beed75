/*
 * Holds a loopback port by binding a socket without calling listen; a failed step of the setup
 * ends the program, so a constructed object has its port.
 */
#include <winsock2.h>

#include <cstdlib>

#include "platform/testing/reserved_port.h"

namespace korvela::platform::testing {

ReservedPort::ReservedPort() {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) std::abort();
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // No other socket may take the port while this one holds it.
  const BOOL yes = TRUE;
  // The port stays 0, which lets the system choose a free one; getsockname then writes the choice
  // back here.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (s == INVALID_SOCKET ||
      ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes) != 0 ||
      ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::abort();
  }
  socket_ = static_cast<std::uintptr_t>(s);
  port_ = ntohs(address.sin_port);
}

// WSACleanup balances the constructor's WSAStartup.
ReservedPort::~ReservedPort() {
  ::closesocket(static_cast<SOCKET>(socket_));
  ::WSACleanup();
}

}  // namespace korvela::platform::testing

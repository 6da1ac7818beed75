/*
 * Implements the same socket classes over Winsock, with kNoSocket marking an object that owns
 * nothing. Both connect and bind_loopback get their socket from open_socket, which starts Winsock
 * first. Sockets made by connect are also entered in a list guarded by a mutex, which close_socket
 * takes them out of and visit_client_sockets walks; accepted and listening sockets are never
 * entered. Errors come from WSAGetLastError instead of errno, and are read before a local owner
 * closes its socket and can change them.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/net/tcp.h"

namespace korvela::platform::net {
namespace {

io::IoError last_socket_error() { return io::os_error(::WSAGetLastError()); }

// Winsock is started once for the process and stays up until it ends.
Status<io::IoError> start_winsock() {
  // The static is initialised once even when threads race for the first socket, and its result is
  // kept: after a failed start every later call returns the same code. WSAStartup hands back its
  // error directly, so WSAGetLastError is not asked here.
  static const int started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) return fail(io::os_error(started));
  return Done{};
}

// Sockets made without WSA_FLAG_OVERLAPPED ignore their time-outs, so every socket
// has it, though none is used for overlapped I/O.
Result<SocketHandle, io::IoError> open_socket() {
  if (auto started = start_winsock(); !started) return fail(std::move(started).error());
  const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return fail(last_socket_error());
  return static_cast<SocketHandle>(s);
}

sockaddr_in to_sockaddr(const SocketAddress& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  // Only the port needs its bytes swapped; the octets already lie in network order.
  out.sin_port = htons(address.port);
  std::memcpy(&out.sin_addr.s_addr, address.octets.data(), 4);
  return out;
}

// Zero is refused because Winsock takes it as no time-out. Times beyond a DWORD are cut to its
// maximum: 5000000000 ms becomes 4294967295.
Status<io::IoError> set_timeout(SocketHandle s, int option, std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) {
    return fail(io::IoError{io::IoErrorKind::invalid_input, 0, "cannot set a 0 duration timeout"});
  }
  // Winsock takes whole milliseconds as a DWORD.
  const DWORD milliseconds = static_cast<DWORD>(std::min<std::int64_t>(timeout.count(), MAXDWORD));
  if (::setsockopt(static_cast<SOCKET>(s), SOL_SOCKET, option, reinterpret_cast<const char*>(&milliseconds),
                   sizeof milliseconds) != 0) {
    return fail(last_socket_error());
  }
  return Done{};
}

// The client sockets open in this process, for visit_client_sockets.
struct ClientSockets {
  std::mutex mutex;
  std::vector<SocketHandle> open;
};

// Built on first use, so it is ready for whichever socket comes first.
ClientSockets& client_sockets() {
  static ClientSockets sockets;
  return sockets;
}

// Erasing and closing happen under one lock, so a visitor never meets a handle that is already
// closed. It also matters for reuse: Windows may give a closed handle's value to a new socket,
// whose entry a late erase would remove. For sockets that were never listed the erase finds
// nothing. The handle is reset through the reference, so a second call does nothing.
void close_socket(SocketHandle& s) {
  if (s == kNoSocket) return;
  ClientSockets& clients = client_sockets();
  std::lock_guard lock(clients.mutex);
  std::erase(clients.open, s);
  ::closesocket(static_cast<SOCKET>(s));
  s = kNoSocket;
}

}  // namespace

void visit_client_sockets(const std::function<void(SocketHandle)>& visit) {
  ClientSockets& clients = client_sockets();
  // The lock is held during the callbacks and is not recursive, so `visit` must not connect or
  // close a TcpStream itself.
  std::lock_guard lock(clients.mutex);
  for (SocketHandle s : clients.open) visit(s);
}

TcpStream::TcpStream(TcpStream&& other) noexcept : fd_(std::exchange(other.fd_, kNoSocket)) {}

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, kNoSocket);
  }
  return *this;
}

TcpStream::~TcpStream() { close(); }

void TcpStream::close() { close_socket(fd_); }

Result<TcpStream, io::IoError> TcpStream::connect(const SocketAddress& address) {
  auto opened = open_socket();
  if (!opened) return fail(std::move(opened).error());
  {
    // The socket is listed before it connects, so a visitor also sees one whose connect is still
    // waiting. The block ends the lock before that call, which may take long and would hold up
    // every close.
    ClientSockets& clients = client_sockets();
    std::lock_guard lock(clients.mutex);
    clients.open.push_back(*opened);
  }
  // The stream owns the handle from here; if connect fails, its destructor closes the socket and
  // takes it off the list.
  TcpStream stream(*opened);
  const sockaddr_in target = to_sockaddr(address);
  if (::connect(static_cast<SOCKET>(stream.fd_), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    return fail(last_socket_error());
  }
  return stream;
}

Status<io::IoError> TcpStream::set_send_timeout(std::chrono::milliseconds timeout) {
  return set_timeout(fd_, SO_SNDTIMEO, timeout);
}

Status<io::IoError> TcpStream::set_receive_timeout(std::chrono::milliseconds timeout) {
  return set_timeout(fd_, SO_RCVTIMEO, timeout);
}

Result<std::size_t, io::IoError> TcpStream::send(std::string_view bytes) {
  const std::size_t chunk = bytes.size() < std::size_t{INT_MAX} ? bytes.size() : std::size_t{INT_MAX};
  const int n = ::send(static_cast<SOCKET>(fd_), bytes.data(), static_cast<int>(chunk), 0);
  if (n == SOCKET_ERROR) return fail(last_socket_error());
  return static_cast<std::size_t>(n);
}

Result<std::size_t, io::IoError> TcpStream::receive(std::span<char> buffer) {
  // Winsock counts in int, so a larger buffer is filled only up to INT_MAX bytes per call.
  const int size = buffer.size() < std::size_t{INT_MAX} ? static_cast<int>(buffer.size()) : INT_MAX;
  const int n = ::recv(static_cast<SOCKET>(fd_), buffer.data(), size, 0);
  if (n != SOCKET_ERROR) return static_cast<std::size_t>(n);
  if (::WSAGetLastError() == WSAESHUTDOWN) return std::size_t{0};
  return fail(last_socket_error());
}

Status<io::IoError> TcpStream::shutdown_send() {
  if (::shutdown(static_cast<SOCKET>(fd_), SD_SEND) != 0) return fail(last_socket_error());
  return Done{};
}

void TcpStream::close_with_reset() {
  if (fd_ == kNoSocket) return;
  linger option{};
  // With lingering on and a time of zero, closesocket discards unsent data and resets the
  // connection.
  option.l_onoff = 1;
  option.l_linger = 0;
  ::setsockopt(static_cast<SOCKET>(fd_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option),
               sizeof option);
  close();
}

TcpListener::TcpListener(TcpListener&& other) noexcept
    : fd_(std::exchange(other.fd_, kNoSocket)), port_(other.port_) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    close_socket(fd_);
    fd_ = std::exchange(other.fd_, kNoSocket);
    port_ = other.port_;
  }
  return *this;
}

TcpListener::~TcpListener() { close_socket(fd_); }

Result<TcpListener, io::IoError> TcpListener::bind_loopback(std::uint16_t port) {
  auto opened = open_socket();
  if (!opened) return fail(std::move(opened).error());
  // Owning the socket this early lets each failed step below simply return.
  TcpListener listener(*opened, 0);
  const SOCKET s = static_cast<SOCKET>(*opened);
  // No other socket may take the port while this one holds it.
  const BOOL yes = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  const sockaddr_in address = to_sockaddr(SocketAddress{{127, 0, 0, 1}, port});
  if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 64) != 0) {
    return fail(last_socket_error());
  }
  sockaddr_in bound{};
  int length = sizeof bound;
  if (::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return fail(last_socket_error());
  // Holds the port the system chose when 0 was asked for, and otherwise the requested one.
  listener.port_ = ntohs(bound.sin_port);
  return listener;
}

Result<std::optional<TcpStream>, io::IoError> TcpListener::accept(std::chrono::milliseconds timeout) {
  WSAPOLLFD waiting{static_cast<SOCKET>(fd_), POLLRDNORM, 0};
  const int ready = ::WSAPoll(&waiting, 1, static_cast<INT>(timeout.count()));
  if (ready == SOCKET_ERROR) return fail(last_socket_error());
  if (ready == 0) return std::optional<TcpStream>{};
  const SOCKET s = ::accept(static_cast<SOCKET>(fd_), nullptr, nullptr);
  if (s == INVALID_SOCKET) {
    const int code = ::WSAGetLastError();
    // A client may have reset its connection between WSAPoll and accept; like an interrupted call,
    // this gives no connection instead of a failure.
    if (code == WSAEWOULDBLOCK || code == WSAECONNRESET || code == WSAEINTR) return std::optional<TcpStream>{};
    return fail(io::os_error(code));
  }
  return std::optional<TcpStream>{TcpStream(static_cast<SocketHandle>(s))};
}

}  // namespace korvela::platform::net

/*
 * Wraps IPv4 stream sockets, each descriptor owned by one TcpStream or TcpListener and closed when
 * that owner is destroyed or assigned over. TcpStream::connect makes the client side and
 * TcpListener::accept the server side; both yield a TcpStream, so data then moves through the same
 * send and receive. A descriptor of -1 marks an object that owns nothing, which is how a move
 * hands a socket on without a double close. Failures are returned as values built from errno, read
 * before a local owner's destructor closes its socket and can change it.
 */
#include "platform/net/tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace korvela::platform::net {
namespace {

// The port is turned into network order, but the octets are copied as they stand: the first octet
// already comes first in memory, as the network wants it.
sockaddr_in to_sockaddr(const SocketAddress& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = htons(address.port);
  std::memcpy(&out.sin_addr.s_addr, address.octets.data(), 4);
  return out;
}

Status<io::IoError> set_timeout(int fd, int option, std::chrono::milliseconds timeout) {
  // To the kernel a zero timeval means no time-out at all, so zero is refused rather than turned
  // into an endless wait.
  if (timeout.count() <= 0) {
    return fail(io::IoError{io::IoErrorKind::invalid_input, 0, "cannot set a 0 duration timeout"});
  }
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  // The remainder goes into microseconds: 1500 ms gives tv_sec 1 and tv_usec 500000.
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return fail(io::last_os_error());
  return Done{};
}

}  // namespace

TcpStream::TcpStream(TcpStream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TcpStream::~TcpStream() { close(); }

void TcpStream::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<TcpStream, io::IoError> TcpStream::connect(const SocketAddress& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(io::last_os_error());
  // From here the stream owns fd, so a failed connect below closes it on return.
  TcpStream stream(fd);
  const sockaddr_in target = to_sockaddr(address);
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return fail(io::last_os_error());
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
  for (;;) {
    const ssize_t n = ::send(fd_, bytes.data(), chunk, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal that arrives before any byte is taken only repeats the call. A partial count is
    // returned as it is, and send_all goes on from there.
    if (errno != EINTR) return fail(io::last_os_error());
  }
}

Result<std::size_t, io::IoError> TcpStream::receive(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == ESHUTDOWN) return std::size_t{0};
    if (errno != EINTR) return fail(io::last_os_error());
  }
}

Status<io::IoError> TcpStream::shutdown_send() {
  if (::shutdown(fd_, SHUT_WR) != 0) return fail(io::last_os_error());
  return Done{};
}

void TcpStream::close_with_reset() {
  if (fd_ < 0) return;
  linger option{};
  // Lingering for zero seconds makes close drop unsent data and send a reset, so the option must
  // be set before the close.
  option.l_onoff = 1;
  option.l_linger = 0;
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &option, sizeof option);
  close();
}

TcpListener::TcpListener(TcpListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    port_ = other.port_;
  }
  return *this;
}

TcpListener::~TcpListener() {
  if (fd_ >= 0) ::close(fd_);
}

Result<TcpListener, io::IoError> TcpListener::bind_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(io::last_os_error());
  TcpListener listener(fd, 0);
  const int yes = 1;
  // Must come before bind to have effect: it lets the port be bound again while old connections on
  // it are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const sockaddr_in address = to_sockaddr(SocketAddress{{127, 0, 0, 1}, port});
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 64) != 0) {
    return fail(io::last_os_error());
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // With port 0 the number is known only after bind, so it is read back from the socket.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return fail(io::last_os_error());
  }
  listener.port_ = ntohs(bound.sin_port);
  return listener;
}

Result<std::optional<TcpStream>, io::IoError> TcpListener::accept(
    std::chrono::milliseconds timeout) {
  pollfd waiting{fd_, POLLIN, 0};
  const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    // A signal ends the wait early, so an empty result can also come before the timeout has
    // passed.
    if (errno == EINTR) return std::optional<TcpStream>{};
    return fail(io::last_os_error());
  }
  if (ready == 0) return std::optional<TcpStream>{};
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    // The connection can be gone again between poll and accept4; that counts as no connection, so
    // a loop around accept carries on.
    if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) return std::optional<TcpStream>{};
    return fail(io::last_os_error());
  }
  return std::optional<TcpStream>{TcpStream(fd)};
}

}  // namespace korvela::platform::net

#pragma once
// Blocking TCP sockets on IPv4. Sending never raises SIGPIPE: writing to a
// connection the peer has closed is a BrokenPipe failure (on Windows the Winsock
// code of the event, usually ConnectionReset). On Windows, Winsock is started with
// the first socket, and the send and receive time-outs are honoured as on Linux.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/result.h"
#include "platform/io/io_error.h"
#include "platform/net/socket_address.h"

namespace korvela::platform::net {

// The system's handle of a socket: a descriptor, or a Winsock SOCKET.
#ifdef _WIN32
using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// One connected socket; closed when released.
class TcpStream {
 public:
  TcpStream() = default;
  TcpStream(TcpStream&& other) noexcept;
  TcpStream& operator=(TcpStream&& other) noexcept;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;
  ~TcpStream();

  // A plain blocking connect, with no time-out beyond the system's.
  static Result<TcpStream, io::IoError> connect(const SocketAddress& address);

  Status<io::IoError> set_send_timeout(std::chrono::milliseconds timeout);
  Status<io::IoError> set_receive_timeout(std::chrono::milliseconds timeout);

  // One send call: the number of bytes the system took.
  Result<std::size_t, io::IoError> send(std::string_view bytes);
  // Sends everything, in calls of at most 2^31 - 1 bytes; a call that takes
  // nothing is a WriteZero failure.
  Status<io::IoError> send_all(std::string_view bytes);
  // One receive call: 0 bytes at the end of the answer, also when the receiving
  // side has been shut down.
  Result<std::size_t, io::IoError> receive(std::span<char> buffer);

  Status<io::IoError> shutdown_send();
  // Closes so that the peer sees a reset instead of an orderly end.
  void close_with_reset();

  bool is_open() const { return fd_ != kNoSocket; }

 private:
  explicit TcpStream(SocketHandle fd) : fd_(fd) {}
  friend class TcpListener;
  void close();
  SocketHandle fd_ = kNoSocket;
};

// A listening socket on 127.0.0.1.
class TcpListener {
 public:
  TcpListener(TcpListener&& other) noexcept;
  TcpListener& operator=(TcpListener&& other) noexcept;
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  ~TcpListener();

  // Port 0 asks the system for a free port.
  static Result<TcpListener, io::IoError> bind_loopback(std::uint16_t port);
  std::uint16_t port() const { return port_; }

  // Waits at most `timeout` for a connection; none when the time ran out.
  Result<std::optional<TcpStream>, io::IoError> accept(std::chrono::milliseconds timeout);

 private:
  TcpListener(SocketHandle fd, std::uint16_t port) : fd_(fd), port_(port) {}
  SocketHandle fd_ = kNoSocket;
  std::uint16_t port_ = 0;
};

#ifdef _WIN32
// Test seam: Windows keeps no list of a process's sockets that a test could read,
// as Linux keeps /proc/self/fd, so the socket layer keeps one of the client
// sockets it has open. `visit` sees each of them while none can close.
void visit_client_sockets(const std::function<void(SocketHandle)>& visit);
#endif

}  // namespace korvela::platform::net

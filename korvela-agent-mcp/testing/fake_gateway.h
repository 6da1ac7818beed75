#pragma once
// A gateway for tests: a listener on 127.0.0.1 and an ephemeral port, served by
// its own thread, that answers each connection from a script and records the exact
// bytes of every request.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/tcp.h"
#include "platform/testing/socket_timeouts.h"

namespace korvela::agent::testing {

// What the gateway does with one connection, after it has read the request.
struct Reply {
  enum class Action : std::uint8_t { send, reset, close, hold };

  // An HTTP/1.1 answer with this status and body, and a Content-Length.
  static Reply json(std::uint16_t status, std::string_view body);
  // Exactly these bytes, then the connection is closed.
  static Reply raw(std::string bytes);
  // The connection is reset (the client sees ECONNRESET).
  static Reply reset();
  // The connection is closed without a byte of answer.
  static Reply close();
  // No answer at all: the connection is held open until the gateway stops.
  static Reply hold();

  Action action = Action::send;
  std::string bytes;
};

// A request as received: the whole bytes, and its request-line path.
struct Request {
  std::string bytes;
  // The time-outs of the client's socket, when the client runs in this process.
  std::optional<platform::testing::SocketTimeouts> client_timeouts;
  std::string path() const;
  std::string header(std::string_view name) const;
  std::string body() const;
};

class FakeGateway {
 public:
  using Responder = std::function<Reply(const Request&)>;

  // Port 0 asks the system for a free port.
  explicit FakeGateway(std::uint16_t port = 0);
  ~FakeGateway();
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:" and the port.
  std::string url() const;

  // Queues the reply for the next connection; queued replies go out in order.
  void push(Reply reply);
  // Answers connections when the queue is empty; without one they are closed.
  void set_responder(Responder responder);

  std::vector<Request> requests() const;
  std::size_t request_count() const;
  // Forgets the requests recorded so far, so that a long run keeps its memory flat.
  void clear_requests();
  // Waits until at least `count` requests have come in; false after `limit`.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  void serve();
  void answer(platform::net::TcpStream connection);

  platform::net::TcpListener listener_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::deque<Reply> script_;
  Responder responder_;
  std::vector<Request> requests_;
  std::vector<platform::net::TcpStream> held_;
  bool stopping_ = false;
  std::thread thread_;
};

// "http://127.0.0.1:" and the port.
std::string loopback_url(std::uint16_t port);

// Reads one request: the head, then the body its Content-Length announces, or
// everything until the peer shuts down its sending half.
std::string read_request(platform::net::TcpStream& connection);

}  // namespace korvela::agent::testing

/*
 * Plays an HTTP server for one connection after another on a single background thread. serve()
 * accepts, and answer() reads the request, records it, takes the next queued reply or asks the
 * responder, and then acts on the connection. The queue, the responder, the records, the held
 * connections and the stop flag are shared with the test's thread under one mutex. A slow reply
 * therefore delays the next connection, while a held one is set aside and the loop goes on.
 */
#include "korvela-agent-mcp/testing/fake_gateway.h"

#include <cstdlib>
#include <span>
#include <utility>

#include "platform/text/decimal.h"

namespace korvela::agent::testing {
namespace {

using namespace std::chrono_literals;

platform::net::TcpListener listen_or_abort(std::uint16_t port) {
  auto listener = platform::net::TcpListener::bind_loopback(port);
  if (!listener) std::abort();
  return std::move(*listener);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Wraps the head in a Request to reuse header(). A missing or non-numeric length counts as 0, so
// such a request ends at its blank line.
std::size_t content_length(std::string_view head) {
  Request request{std::string(head), std::nullopt};
  const std::string value = request.header("content-length");
  return value.empty() ? 0 : static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
}

std::string_view reason_of(std::uint16_t status) {
  switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // A status without a phrase still gives a full status line: 503 becomes "HTTP/1.1 503 Status".
    default: return "Status";
  }
}

// Throws away what still comes in until the peer ends its side or a receive fails; the receive
// time-out set in answer() limits the wait on a silent client.
void wait_for_end(platform::net::TcpStream& connection) {
  char buffer[4096];
  for (;;) {
    auto read = connection.receive(std::span<char>(buffer, sizeof buffer));
    if (!read || *read == 0) return;
  }
}

}  // namespace

Reply Reply::json(std::uint16_t status, std::string_view body) {
  std::string bytes = "HTTP/1.1 ";
  platform::text::append_decimal(bytes, std::uint64_t{status});
  bytes += ' ';
  bytes += reason_of(status);
  bytes += "\r\nContent-Type: application/json\r\nContent-Length: ";
  platform::text::append_decimal(bytes, static_cast<std::uint64_t>(body.size()));
  bytes += "\r\nConnection: close\r\n\r\n";
  bytes += body;
  return Reply{Action::send, std::move(bytes)};
}

Reply Reply::raw(std::string bytes) { return Reply{Action::send, std::move(bytes)}; }
Reply Reply::reset() { return Reply{Action::reset, {}}; }
Reply Reply::close() { return Reply{Action::close, {}}; }
Reply Reply::hold() { return Reply{Action::hold, {}}; }

// In "POST /v1 HTTP/1.1" the spaces are at 4 and 8, so the three characters from 5 on are
// returned.
std::string Request::path() const {
  const std::size_t start = bytes.find(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = bytes.find(' ', start + 1);
  return bytes.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::string Request::header(std::string_view name) const {
  const std::string_view head = std::string_view(bytes).substr(0, bytes.find("\r\n\r\n"));
  // The first line break ends the request line, which is thus not taken for a header.
  std::size_t pos = head.find("\r\n");
  while (pos != std::string_view::npos) {
    pos += 2;
    const std::size_t next = head.find("\r\n", pos);
    const std::string_view line = head.substr(pos, next == std::string_view::npos ? next : next - pos);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && equal_ignoring_case(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      return std::string(value);
    }
    pos = next;
  }
  return {};
}

std::string Request::body() const {
  const std::size_t split = bytes.find("\r\n\r\n");
  return split == std::string::npos ? std::string() : bytes.substr(split + 4);
}

std::string read_request(platform::net::TcpStream& connection) {
  std::string bytes;
  char buffer[8192];
  for (;;) {
    // Looked for again after each receive, as head and body may arrive in any pieces. With the
    // blank line at 60 and a length of 10, the request is whole at 74 bytes.
    const std::size_t split = bytes.find("\r\n\r\n");
    if (split != std::string::npos &&
        bytes.size() >= split + 4 + content_length(std::string_view(bytes).substr(0, split))) {
      return bytes;
    }
    auto read = connection.receive(std::span<char>(buffer, sizeof buffer));
    if (!read || *read == 0) return bytes;
    bytes.append(buffer, *read);
  }
}

// Port 0 is replaced by the port the system chose. The thread starts in the body, once the members
// it uses exist.
FakeGateway::FakeGateway(std::uint16_t port) : listener_(listen_or_abort(port)), port_(listener_.port()) {
  thread_ = std::thread([this] { serve(); });
}

FakeGateway::~FakeGateway() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // serve() reads the flag between connections, so the join lasts until the current accept or
  // answer is over.
  thread_.join();
}

std::string loopback_url(std::uint16_t port) {
  std::string out = "http://127.0.0.1:";
  platform::text::append_decimal(out, std::uint64_t{port});
  return out;
}

std::string FakeGateway::url() const { return loopback_url(port_); }

void FakeGateway::push(Reply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
}

void FakeGateway::set_responder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<Request> FakeGateway::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t FakeGateway::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void FakeGateway::clear_requests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool FakeGateway::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void FakeGateway::serve() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    // Short, so that an idle gateway soon looks at stopping_ again.
    auto accepted = listener_.accept(20ms);
    if (!accepted) break;
    if (accepted->has_value()) answer(std::move(**accepted));
  }
  std::lock_guard lock(mutex_);
  held_.clear();
}

void FakeGateway::answer(platform::net::TcpStream connection) {
  // A gateway that takes long to answer must not make the client's send fail.
  (void)connection.set_receive_timeout(5s);
  // The client is waiting for the answer, its time-outs set.
  Request request{read_request(connection), platform::testing::client_socket_timeouts(port_)};
  Reply reply = Reply::close();
  {
    // Recorded before any byte goes back, so a client that has its answer finds the request
    // already counted.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (!script_.empty()) {
      reply = std::move(script_.front());
      script_.pop_front();
    } else if (responder_) {
      // Runs with mutex_ held: a responder that calls a locking method of this gateway, such as
      // push() or request_count(), would deadlock.
      reply = responder_(request);
    }
  }
  arrived_.notify_all();
  switch (reply.action) {
    case Reply::Action::send:
      if (connection.send_all(reply.bytes)) {
        // Closing with unread bytes would reset the connection: wait for the
        // client's end first.
        (void)connection.shutdown_send();
        wait_for_end(connection);
      }
      break;
    case Reply::Action::reset:
      // After the client's end of the request, so that it meets the reset while
      // reading the answer.
      wait_for_end(connection);
      connection.close_with_reset();
      break;
    case Reply::Action::close:
      break;
    case Reply::Action::hold: {
      std::lock_guard lock(mutex_);
      held_.push_back(std::move(connection));
      break;
    }
  }
}

}  // namespace korvela::agent::testing

// The blocking TCP stream against a peer of the same process: refused connections
// and the send and receive time-outs, which the gateway client relies on (on
// Windows a socket honours them only when made for overlapped use).
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <cerrno>
#endif

#include <chrono>
#include <optional>
#include <string>

#include "platform/net/tcp.h"
#include "platform/testing/reserved_port.h"

namespace korvela::platform::net {
namespace {

using namespace std::chrono_literals;
using io::IoErrorKind;

#ifdef _WIN32
constexpr int kRefused = WSAECONNREFUSED;
// A time-out is its own code on Windows; Linux reports it as EAGAIN.
constexpr IoErrorKind kTimedOut = IoErrorKind::timed_out;
constexpr int kTimedOutCode = WSAETIMEDOUT;
#else
constexpr int kRefused = ECONNREFUSED;
constexpr IoErrorKind kTimedOut = IoErrorKind::would_block;
constexpr int kTimedOutCode = EAGAIN;
#endif

constexpr SocketAddress loopback(std::uint16_t port) { return SocketAddress{{127, 0, 0, 1}, port}; }

TEST(TcpStream, AConnectionWhereNothingListensIsRefusedAtOnce) {
  const testing::ReservedPort closed;
  const auto start = std::chrono::steady_clock::now();
  auto stream = TcpStream::connect(loopback(closed.port()));
  ASSERT_FALSE(stream);
  EXPECT_EQ(stream.error().kind, IoErrorKind::connection_refused);
  EXPECT_EQ(stream.error().os_code, kRefused);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// A connected pair whose server side never reads or writes.
struct SilentPeer {
  SilentPeer() {
    auto bound = TcpListener::bind_loopback(0);
    EXPECT_TRUE(bound);
    listener.emplace(std::move(*bound));
    auto connected = TcpStream::connect(loopback(listener->port()));
    EXPECT_TRUE(connected);
    client = std::move(*connected);
    auto accepted = listener->accept(5s);
    EXPECT_TRUE(accepted && accepted->has_value());
    if (accepted && accepted->has_value()) server = std::move(**accepted);
  }
  std::optional<TcpListener> listener;
  TcpStream client;
  TcpStream server;
};

void expect_timed_out(const io::IoError& error, std::chrono::steady_clock::duration waited) {
  EXPECT_EQ(error.kind, kTimedOut) << io::describe(error);
  EXPECT_EQ(error.os_code, kTimedOutCode);
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 10s);
}

TEST(TcpStream, AReceiveFromASilentPeerTimesOut) {
  SilentPeer pair;
  ASSERT_TRUE(pair.client.set_receive_timeout(300ms));
  char buffer[64];
  const auto start = std::chrono::steady_clock::now();
  auto received = pair.client.receive(buffer);
  ASSERT_FALSE(received);
  expect_timed_out(received.error(), std::chrono::steady_clock::now() - start);
}

TEST(TcpStream, ASendToAPeerThatReadsNothingTimesOut) {
  SilentPeer pair;
  ASSERT_TRUE(pair.client.set_send_timeout(300ms));
  // Far more than the two sides' buffers hold.
  const std::string bytes(std::size_t{64} << 20, 'x');
  const auto start = std::chrono::steady_clock::now();
  auto sent = pair.client.send_all(bytes);
  ASSERT_FALSE(sent);
  expect_timed_out(sent.error(), std::chrono::steady_clock::now() - start);
}

TEST(TcpStream, AZeroTimeOutIsRefused) {
  SilentPeer pair;
  EXPECT_EQ(pair.client.set_send_timeout(0ms).error().kind, IoErrorKind::invalid_input);
  EXPECT_EQ(pair.client.set_receive_timeout(0ms).error().kind, IoErrorKind::invalid_input);
}

}  // namespace
}  // namespace korvela::platform::net

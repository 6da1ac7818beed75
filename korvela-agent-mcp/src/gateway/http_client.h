#pragma once
// The gateway's HTTP/1.1 client: one POST with a JSON body over a fresh loopback
// TCP connection, closed after the answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/base/result.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/net/socket_address.h"
#include "platform/net/tcp.h"
#include "platform/secret/secret_string.h"

namespace korvela::agent {

inline constexpr std::string_view kInvalidUrl = "invalid url";
inline constexpr std::string_view kInvalidHost = "invalid host";
inline constexpr std::string_view kResponseTooLarge =
    "Korvela gateway response too large (max 262144 bytes)";
inline constexpr std::string_view kClosedWithoutResponse =
    "Korvela gateway closed the connection without a response";
inline constexpr std::string_view kInvalidGatewayResponse = "invalid gateway response";
inline constexpr std::string_view kMissingStatus = "missing status";

// A reply nests an answer's body at most two levels down (in the reply and in its
// result), so bodies are read with that much less than the reader's usual limit:
// every reply then stays readable by a reader that has the usual limit.
inline constexpr std::size_t kAnswerNestingLimit = platform::json::kNestingLimit - 2;

// The whole answer, head and body, is capped: 256 KiB of body and one read buffer.
inline constexpr std::size_t kReadChunk = 8192;
inline constexpr std::size_t kResponseCap = 262144 + kReadChunk;

// One gateway answer; an empty body is the empty object.
struct GatewayResponse {
  std::uint16_t status = 0;
  platform::json::Value body;
  // The body's text as the gateway sent it, where that is already its compact
  // writing: the reply then copies it rather than writing the body again.
  std::optional<std::string> compact_body;

  // The text only stands for the body, so it is left out of the comparison.
  friend bool operator==(const GatewayResponse& a, const GatewayResponse& b) {
    return a.status == b.status && a.body == b.body;
  }
};

// The compact text of an answer's body, taken from the answer where it has it.
std::string take_compact_body(GatewayResponse& answer);

struct GatewayAddress {
  // The text after "http://", as the profile wrote it: the Host header's value.
  std::string authority;
  platform::net::SocketAddress address;
};

// Only "http://127.0.0.1:" and a port, with nothing after it.
platform::Result<GatewayAddress, AgentError> parse_gateway_url(std::string_view url);

// Sends one request with the profile's current credentials and its own session id.
// Every status is an answer; only transport and parse problems are failures.
platform::Result<GatewayResponse, AgentError> post_to_gateway(
    const AgentConnectionProfile& profile, std::string_view path,
    const platform::json::Value& body, std::uint32_t timeout_seconds);

// Reads until the peer closes. Answers may carry tokens (the exchange's does), so
// they are read into memory that is wiped when released.
platform::Result<platform::secret::SecretString, AgentError> read_gateway_response(
    platform::net::TcpStream& socket);

// The status word of the first line and the JSON body after the first blank line,
// nested at most kAnswerNestingLimit levels; nothing else of the head is read.
platform::Result<GatewayResponse, AgentError> parse_gateway_response(std::string_view text);

}  // namespace korvela::agent

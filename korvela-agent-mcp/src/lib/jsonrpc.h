#pragma once
// JSON-RPC 2.0 replies: what handling one message yields, and the messages built
// for it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "platform/json/value.h"

namespace korvela::agent {

struct JsonRpcErrorCode {
  std::int64_t code;
  std::string_view message;
};

inline constexpr JsonRpcErrorCode kParseError{-32700, "Parse error"};
inline constexpr JsonRpcErrorCode kInvalidRequest{-32600, "Invalid Request"};
inline constexpr JsonRpcErrorCode kMethodNotFound{-32601, "Method not found"};
inline constexpr JsonRpcErrorCode kGatewayError{-32000, "Gateway error"};

// The compact text of one value inside a reply's message, written before the
// reply was made (a tool call writes the gateway's body to measure it), and the
// JSON pointer of that value within the message.
struct WrittenPart {
  std::string pointer;
  std::string text;
};

// No reply, or one whole reply message; success and error messages are written
// alike, but a success reply of tools/list is post-processed in flat-name mode.
struct JsonRpcReply {
  enum class Kind : std::uint8_t { none, success, error };

  static JsonRpcReply none() { return {}; }
  // `jsonrpc`, `id`, `result`.
  static JsonRpcReply success(platform::json::Value id, platform::json::Value result);
  static JsonRpcReply error(platform::json::Value message) {
    return {Kind::error, std::move(message)};
  }

  Kind kind = Kind::none;
  platform::json::Value message;
  // When set, the value at its pointer is written by copying its text; whoever
  // changes that value drops the part.
  std::optional<WrittenPart> written_part = std::nullopt;
};

// The reply's compact JSON text (without the line end).
std::string write_reply(const JsonRpcReply& reply);

// `jsonrpc`, `id`, then `error` holding `code` and `message`.
platform::json::Value build_error_reply(platform::json::Value id, std::int64_t code,
                                        std::string_view message);

// -32000 "Gateway error"; the failure's text never reaches the client.
platform::json::Value build_gateway_error_reply(platform::json::Value id, const AgentError& error);

// The `type` of a text content item.
platform::json::Value make_text_type();

}  // namespace korvela::agent

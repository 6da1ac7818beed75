#pragma once
// Handling of one input line: parsing, and dispatch by method to `initialize`,
// `tools/list` and `tools/call`; `ping` is answered with an empty result.
#include <string_view>

#include "korvela-agent-mcp/src/lib/jsonrpc.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/clock/clock.h"
#include "platform/json/value.h"

namespace korvela::agent {

inline constexpr std::string_view kListPath = "/v1/agent-tools/list";

// Parses the line as one JSON value and dispatches it; text that is not JSON gets
// the -32700 reply with id null. Every pause of the gateway calls made for it is
// slept on `clock`.
JsonRpcReply handle_line(const AgentConnectionProfile& profile, std::string_view line,
                         platform::clock::Clock& clock = platform::clock::system_clock());

// A message that is not an object with an `id` gets no reply.
JsonRpcReply handle_message(const AgentConnectionProfile& profile,
                            const platform::json::Value& message,
                            platform::clock::Clock& clock = platform::clock::system_clock());

// The `initialize` result: the echoed or default protocol version, the tools
// capability, the server's identity and the instructions.
platform::json::Value build_initialize_result(const platform::json::Value& message);

// Marks the listed tools of `AlwaysLoadTools` with `_meta` {"anthropic/alwaysLoad": true}.
void mark_always_load_tools(platform::json::Value& listing);

}  // namespace korvela::agent

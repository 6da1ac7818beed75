#pragma once
// Flat tool names: every "." of a listed tool name shown as "_", and flat names
// in tools/call mapped back to the dotted names the gateway listed.
#include <string>
#include <string_view>
#include <unordered_map>

#include "korvela-agent-mcp/src/lib/jsonrpc.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/clock/clock.h"
#include "platform/json/value.h"
#include "platform/random/seeded_hash.h"

namespace korvela::agent {

// Flat name to dotted name, as of the last listing that carried a tools array.
using FlatToolNames =
    std::unordered_map<std::string, std::string, platform::random::SeededTextHash,
                       platform::random::TextEqual>;

// `handle_line` with the call's tool name mapped back before dispatch and the
// listing renamed after it.
JsonRpcReply handle_message_flat(const AgentConnectionProfile& profile, std::string_view line,
                                 FlatToolNames& names,
                                 platform::clock::Clock& clock = platform::clock::system_clock());

// Puts the dotted name back in a tools/call message whose "/params/name" is a
// listed flat name; any other message stays as it is.
void map_tool_name_back(platform::json::Value& message, const FlatToolNames& names);

// Renames one listed tool and records it; false when the element is to be dropped
// (no string name, or a flat name already listed).
bool flatten_tool_name(FlatToolNames& names, platform::json::Value& element);

}  // namespace korvela::agent

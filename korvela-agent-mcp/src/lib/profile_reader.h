#pragma once
// The profile file's format: an object with the six keys in any order (others
// ignored, none repeated), or an array of the six values in field order.
#include <string_view>

#include "korvela-agent-mcp/src/lib/agent_error.h"
#include "korvela-agent-mcp/src/lib/profile.h"
#include "platform/base/result.h"

namespace korvela::agent {

// Reads the document; checks only its shape and types.
platform::Result<AgentConnectionProfile, AgentError> read_profile_document(std::string_view text);

}  // namespace korvela::agent

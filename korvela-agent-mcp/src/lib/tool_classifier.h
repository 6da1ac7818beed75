#pragma once

// Sorts agent tool names into categories by fixed name rules, and derives from the
// category whether a call may be sent to the gateway twice after a broken
// connection. A pure function of the name: no state, no list from the gateway.

#include <cstdint>
#include <string_view>

namespace korvela::agent {

enum class ToolCategory : std::uint8_t {
  read,
  data_write,
  table_change,
  configuration,
  view_settings,
  import,
  enrichment_run,
  provider_action,
  filesystem,
  shell,
  version_history,
  external,
  web,
  unknown,
};

struct ToolFlags {
  // A call whose connection broke may be sent once more.
  bool retry_safe = false;
};

ToolCategory classify_tool(std::string_view name);
ToolFlags compute_tool_flags(std::string_view name);

}  // namespace korvela::agent

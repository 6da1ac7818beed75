#include "korvela-agent-mcp/src/lib/tool_timeouts.h"

namespace korvela::agent {

namespace {

struct ToolTimeout {
  std::string_view name;
  std::uint32_t seconds;
};

// Tools that wait on a person or on a long provider run, by exact name.
constexpr ToolTimeout kToolTimeouts[] = {
    {"mcp.call_tool", 630},
    {"korvela.ask_user", 600},
    {"korvela.message_bot", 600},
    {"korvela.request_sign_in", 630},
    {"korvela.integration.run_enrichment_column", 600},
    {"korvela.integration.preview_enrichment_column", 120},
};

// Browser tools drive a page and may wait on it.
constexpr std::string_view kBrowserPrefix = "mcp.browser.";
constexpr std::uint32_t kBrowserSeconds = 630;
constexpr std::uint32_t kDefaultSeconds = 10;

}  // namespace

std::uint32_t lookup_tool_timeout(std::string_view name) {
  for (const ToolTimeout& entry : kToolTimeouts) {
    if (entry.name == name) return entry.seconds;
  }
  return name.starts_with(kBrowserPrefix) ? kBrowserSeconds : kDefaultSeconds;
}

}  // namespace korvela::agent

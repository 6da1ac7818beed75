#pragma once

// The name tables of the tool classifier, in the order in which they are tried.

#include <span>
#include <string_view>

#include "korvela-agent-mcp/src/lib/tool_classifier.h"

namespace korvela::agent {

enum class NameMatch : std::uint8_t { is, begins_with, ends_with, contains };

struct ToolNameRule {
  NameMatch match;
  std::string_view text;
  ToolCategory category;
};

struct ExactToolName {
  std::string_view name;
  ToolCategory category;
};

// Browser tools of the "mcp." family that count as web access.
std::span<const std::string_view> web_browser_tools();
// Bare names (without the product prefix) that read.
std::span<const std::string_view> bare_read_tools();
// Rests after "korvela." that are decided by exact name.
std::span<const ExactToolName> exact_product_tools();
// Rules on the rest after "korvela.", tried in order; the first match decides.
std::span<const ToolNameRule> product_tool_rules();
// Rests (with or without "korvela.") that are never sent twice whatever they read.
std::span<const std::string_view> never_retried_tools();
// Rests that may always be sent twice whatever their category.
std::span<const std::string_view> always_retried_tools();

}  // namespace korvela::agent

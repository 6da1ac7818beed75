/*
 * Sorts a tool name by a chain of tests in which the first that applies decides: the external
 * prefix, web names, shell words, the character set, bare reads, and last the product tables.
 * compute_tool_flags asks the two retry lists first and falls back on the category. A name that
 * nothing recognizes ends as unknown or filesystem, neither of which may be repeated.
 */
#include "korvela-agent-mcp/src/lib/tool_classifier.h"

#include <algorithm>
#include <string>

#include "korvela-agent-mcp/src/lib/tool_category_rules.h"
#include "platform/text/lower_case.h"

namespace korvela::agent {

namespace {

constexpr std::string_view kExternalPrefix = "mcp.";
constexpr std::string_view kProductPrefix = "korvela.";
constexpr std::string_view kProductWord = "korvela";

// Plain comparisons do not depend on the locale, and they also hold for bytes of non-ASCII
// characters, which may be negative as char.
bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool matches(const ToolNameRule& rule, std::string_view rest) {
  switch (rule.match) {
    case NameMatch::is:
      return rest == rule.text;
    case NameMatch::begins_with:
      return rest.starts_with(rule.text);
    case NameMatch::ends_with:
      return rest.ends_with(rule.text);
    case NameMatch::contains:
      return rest.find(rule.text) != std::string_view::npos;
  }
  return false;
}

// The caller has checked the prefix, so substr stays in range. The bare name "mcp." leaves an
// empty rest, which passes all_of and counts as external; a space or a slash makes the name
// unknown.
ToolCategory classify_external(std::string_view name) {
  if (is_listed(web_browser_tools(), name)) return ToolCategory::web;
  std::string_view rest = name.substr(kExternalPrefix.size());
  bool plain = std::all_of(rest.begin(), rest.end(),
                           [](char c) { return is_ascii_alnum(c) || c == '-' || c == '.' || c == '_'; });
  return plain ? ToolCategory::external : ToolCategory::unknown;
}

// Words are the runs of ASCII letters and digits; every other byte, including
// each byte of a non-ASCII character, separates them.
bool has_word(std::string_view text, std::string_view word) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !is_ascii_alnum(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && is_ascii_alnum(text[i])) ++i;
    // Trailing separators leave an empty run at the end, which i > start rules out. "run-exec_2"
    // gives run, exec and 2, so exec is found; "execute" is one longer word and does not match.
    if (i > start && text.substr(start, i - start) == word) return true;
  }
  return false;
}

// Expects lower-case text. The four parts count anywhere, so "powershell" matches, while exec must
// stand as a word of its own, or names with "execute" would be caught.
bool names_shell(std::string_view lower) {
  for (std::string_view part : {"bash", "shell", "terminal", "run_command"}) {
    if (lower.find(part) != std::string_view::npos) return true;
  }
  return has_word(lower, "exec");
}

bool is_plain_tool_name(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'; });
}

// Takes the name without its prefix. The exact names must go first: integration.run_action is
// provider_action there but would meet the "integration.run_" rule below.
ToolCategory classify_product_rest(std::string_view rest) {
  for (const ExactToolName& entry : exact_product_tools()) {
    if (entry.name == rest) return entry.category;
  }
  for (const ToolNameRule& rule : product_tool_rules()) {
    if (matches(rule, rest)) return rule.category;
  }
  return ToolCategory::unknown;
}

}  // namespace

ToolCategory classify_tool(std::string_view name) {
  // This precedes the shell test, so an external tool such as mcp.box.bash stays external.
  if (name.starts_with(kExternalPrefix)) return classify_external(name);
  if (name == "WebFetch" || name == "WebSearch") return ToolCategory::web;

  const std::string lower = platform::text::to_lower(name);
  if (names_shell(lower)) return ToolCategory::shell;
  // The original spelling is tested, not the lower-case copy. "Korvela.get_rows" is therefore not
  // plain and becomes unknown, so odd spellings of product names gain no category from the tables,
  // while "Read" becomes filesystem.
  if (!is_plain_tool_name(name)) {
    return lower.starts_with(kProductWord) ? ToolCategory::unknown : ToolCategory::filesystem;
  }
  if (is_listed(bare_read_tools(), name)) return ToolCategory::read;
  if (!name.starts_with(kProductPrefix)) return ToolCategory::filesystem;
  return classify_product_rest(name.substr(kProductPrefix.size()));
}

ToolFlags compute_tool_flags(std::string_view name) {
  // The prefix is removed for the two lists alone. classify_tool needs the full name, because bare
  // and prefixed names take different paths there.
  std::string_view rest = name.starts_with(kProductPrefix) ? name.substr(kProductPrefix.size()) : name;
  if (is_listed(never_retried_tools(), rest)) return ToolFlags{.retry_safe = false};
  if (is_listed(always_retried_tools(), rest)) return ToolFlags{.retry_safe = true};
  return ToolFlags{.retry_safe = classify_tool(name) == ToolCategory::read};
}

}  // namespace korvela::agent

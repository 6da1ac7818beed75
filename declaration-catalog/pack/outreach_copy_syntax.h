#pragma once

// How each outreach provider writes variables and spintax in email copy, with the
// provider's guide for the agent that writes campaigns there.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvela::catalog {

struct OutreachCopySyntax {
  std::optional<std::uint32_t> bulk_lead_limit;  // leads per bulk call
  std::string_view variable_open;
  std::string_view variable_close;
  std::string_view spintax_open;
  std::string_view spintax_close;
  bool uppercase_variables;
  char spintax_separator;
  std::optional<char> fallback_separator;  // between a variable and its fallback
  std::string_view provider;
  std::string_view guide;  // Markdown, CRLF line ends
  std::optional<std::string_view> variable_list_method;
  std::optional<std::string_view> variable_create_method;
  std::span<const std::string_view> builtin_variables;
  std::array<std::uint8_t, 2> codes;
};

// emailbison, instantly, smartlead.
std::span<const OutreachCopySyntax> outreach_copy_syntax();

}  // namespace korvela::catalog

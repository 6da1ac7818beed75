#include "korvela-connectors/src/shared/text.h"

#include "declaration-catalog/checks/headers.h"

namespace korvela::connectors {

namespace {

// The bytes after the first of a UTF-8 sequence: 10xxxxxx.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view cut_to_bytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && is_continuation_byte(text[end])) --end;
  return text.substr(0, end);
}

// The declaration's header checks refuse the same characters.
bool has_control_character(std::string_view text) { return catalog::checks::has_control_character(text); }

std::string ascii_lower(std::string_view text) { return catalog::checks::ascii_lower(text); }

}  // namespace korvela::connectors

#include "platform/net/socket_address.h"

#include <optional>

namespace korvela::platform::net {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number of at most `max_digits` digits (0 for no limit) and at
// most `max_value`; with `leading_zero` false a zero may only stand alone.
std::optional<std::uint32_t> read_decimal(std::string_view text, std::size_t& pos,
                                          std::size_t max_digits, std::uint32_t max_value,
                                          bool leading_zero) {
  const std::size_t start = pos;
  std::uint32_t value = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    if (max_digits != 0 && pos - start == max_digits) return std::nullopt;
    // "0" passes, but "01" is refused at its second digit.
    if (!leading_zero && pos > start && text[start] == '0') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    // Tested after each digit, so a long run of digits cannot overflow: the largest value reached
    // is 65535 * 10 + 9.
    if (value > max_value) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return value;
}

}  // namespace

Result<SocketAddress, AddressParseError> parse_socket_address(std::string_view text) {
  const auto refuse = [] { return fail(AddressParseError{std::string(kInvalidSocketAddress)}); };
  SocketAddress address;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') return refuse();
      ++pos;
    }
    const auto octet = read_decimal(text, pos, 3, 255, false);
    if (!octet) return refuse();
    address.octets[i] = static_cast<std::uint8_t>(*octet);
  }
  if (pos >= text.size() || text[pos] != ':') return refuse();
  ++pos;
  const auto port = read_decimal(text, pos, 0, 65535, true);
  // Anything after the port, even a space, is refused.
  if (!port || pos != text.size()) return refuse();
  address.port = static_cast<std::uint16_t>(*port);
  return address;
}

}  // namespace korvela::platform::net

#pragma once
// IPv4 socket addresses in their standard text form: four decimal octets without
// leading zeros, a colon and a decimal port of at most 65535.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace korvela::platform::net {

struct SocketAddress {
  std::array<std::uint8_t, 4> octets{};
  std::uint16_t port = 0;

  friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

struct AddressParseError {
  std::string message;
  friend bool operator==(const AddressParseError&, const AddressParseError&) = default;
};

inline constexpr std::string_view kInvalidSocketAddress = "invalid socket address syntax";

Result<SocketAddress, AddressParseError> parse_socket_address(std::string_view text);

}  // namespace korvela::platform::net

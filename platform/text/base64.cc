/*
 * Turns bytes into Base64 three at a time: 24 bits become four 6-bit indexes into the alphabet,
 * and one or two bytes left over are padded to four characters.
 */
#include "platform/text/base64.h"

#include <cstdint>

namespace korvela::platform::text {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

secret::SecretString base64_encode(std::string_view bytes) {
  secret::SecretString out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the unsigned cast, a byte from 0x80 up could be negative and spill ones into its
    // neighbours' bits.
    const std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                                std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.append(kAlphabet[(group >> shift) & 0x3F]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
  if (rest == 2) group |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
  out.append(kAlphabet[(group >> 18) & 0x3F]);
  out.append(kAlphabet[(group >> 12) & 0x3F]);
  // "M" gives "TQ==" and "Ma" gives "TWE=".
  out.append(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
  out.append('=');
  return out;
}

}  // namespace korvela::platform::text

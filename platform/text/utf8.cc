/*
 * Checks, decodes, encodes and counts UTF-8. The rules for a valid sequence are in
 * utf8_sequence_length, which first_invalid_utf8 applies wherever its ASCII shortcuts do not. The
 * decoders and the counter repeat none of these checks, so text must be valid before it reaches
 * them.
 */
#include "platform/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace korvela::platform::text {

std::size_t utf8_sequence_length(std::string_view text) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only start two-byte forms of ASCII characters.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    // After 0xE0, a second byte below 0xA0 would encode a value under U+0800, which fits in two
    // bytes.
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    // Below 0x90 the value would fit in three bytes; after 0xF4, a second byte above 0x8F would
    // pass U+10FFFF.
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  std::size_t i = 0;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  while (i < text.size()) {
    // Runs of ASCII, thirty-two bytes and then eight at a time.
    std::uint64_t words[4];
    // The size test must come first, since it keeps memcpy inside the text. One byte with its high
    // bit set sends the block on to the smaller steps below.
    if (i + sizeof words <= text.size() && (std::memcpy(words, text.data() + i, sizeof words),
                                            ((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0)) {
      i += sizeof words;
      continue;
    }
    if (i + 8 <= text.size() && (std::memcpy(words, text.data() + i, 8), (words[0] & kHighBits) == 0)) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = utf8_sequence_length(text.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return std::nullopt;
}

char32_t decode_utf8(std::string_view text, std::size_t& offset) {
  auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  char32_t b0 = byte(offset);
  if (b0 < 0x80) {
    offset += 1;
    return b0;
  }
  if (b0 < 0xE0) {
    char32_t cp = ((b0 & 0x1F) << 6) | (byte(offset + 1) & 0x3F);
    offset += 2;
    return cp;
  }
  if (b0 < 0xF0) {
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
    char32_t cp = ((b0 & 0x0F) << 12) | ((byte(offset + 1) & 0x3F) << 6) | (byte(offset + 2) & 0x3F);
    offset += 3;
    return cp;
  }
  char32_t cp = ((b0 & 0x07) << 18) | ((byte(offset + 1) & 0x3F) << 12) | ((byte(offset + 2) & 0x3F) << 6) |
                (byte(offset + 3) & 0x3F);
  offset += 4;
  return cp;
}

char32_t decode_utf8_before(std::string_view text, std::size_t& end) {
  // The end must be above 0, or this subtraction wraps around.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t at = start;
  char32_t cp = decode_utf8(text, at);
  end = start;
  return cp;
}

// The value is not checked: a surrogate would come out as three bytes that first_invalid_utf8
// refuses.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t count_scalars(std::string_view text) {
  // Every character has exactly one byte that is not a continuation byte.
  std::size_t count = 0;
  // C3 A9 counts once: 0xC3 passes the test, 0xA9 does not.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace korvela::platform::text

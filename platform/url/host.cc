#include "platform/url/host.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text/decimal.h"
#include "platform/text/hex.h"
#include "platform/url/domain_to_ascii.h"

namespace korvela::platform::url {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Numbers at or above this cannot be any part of an IPv4 address; larger ones are
// held as this, so that no text overflows.
constexpr std::uint64_t kBeyondIpv4 = std::uint64_t{1} << 32;

// One dot-separated part: decimal, hexadecimal after "0x" or "0X" (which may be
// followed by nothing), or octal after a leading "0".
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = text::hex_digit_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(digit);
    if (value > kBeyondIpv4) value = kBeyondIpv4;
  }
  return value;
}

// Whether the last label (ignoring one empty label after a final dot) is a number,
// which makes the whole host an IPv4 address or a failure.
bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  bool all_digits = !last.empty();
  for (char c : last) all_digits = all_digits && is_digit(c);
  return all_digits || parse_ipv4_number(last).has_value();
}

// One to four numbers: every number but the last is one byte, and the last fills
// the bytes that remain ("1.2.3" is 1.2.0.3, "16909060" is 1.2.3.4).
Result<Host, UrlError> parse_ipv4(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail(UrlError::invalid_ipv4);
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number) return fail(UrlError::invalid_ipv4);
    numbers.push_back(*number);
  }
  std::uint64_t last = numbers.back();
  numbers.pop_back();
  for (std::uint64_t n : numbers)
    if (n > 255) return fail(UrlError::invalid_ipv4);
  if (last >= (std::uint64_t{1} << (8 * (4 - numbers.size())))) return fail(UrlError::invalid_ipv4);
  std::uint64_t address = last;
  for (std::size_t i = 0; i < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return Ipv4{static_cast<std::uint32_t>(address)};
}

// The text between the brackets. Up to eight hexadecimal pieces of at most four
// digits separated by ":", one "::" standing for a run of zero pieces, and an IPv4
// address in dotted decimal in place of the last two pieces.
Result<Host, UrlError> parse_ipv6(std::string_view text) {
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  auto bad = [] { return fail(UrlError::invalid_ipv6); };

  if (at(i) == ':') {
    if (at(i + 1) != ':') return bad();
    i += 2;
    compress = ++piece;
  }
  while (i < text.size()) {
    if (piece == 8) return bad();
    if (text[i] == ':') {
      if (compress) return bad();
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && text::hex_digit_value(at(i)) >= 0) {
      value = value * 16 + static_cast<unsigned>(text::hex_digit_value(at(i)));
      ++i;
      ++length;
    }
    if (at(i) == '.') {
      if (length == 0) return bad();
      i -= length;
      if (piece > 6) return bad();
      int numbers_seen = 0;
      while (i < text.size()) {
        if (numbers_seen > 0) {
          if (text[i] != '.' || numbers_seen >= 4) return bad();
          ++i;
        }
        if (!is_digit(at(i))) return bad();
        std::optional<unsigned> number;
        while (is_digit(at(i))) {
          unsigned digit = static_cast<unsigned>(at(i) - '0');
          if (number == 0u) return bad();  // a leading zero
          number = number.value_or(0) * 10 + digit;
          if (*number > 255) return bad();
          ++i;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *number);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return bad();
      break;
    }
    if (at(i) == ':') {
      ++i;
      if (i == text.size()) return bad();
    } else if (i < text.size()) {
      return bad();
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    std::size_t swaps = piece - *compress;
    for (std::size_t k = 7; k != 0 && swaps > 0; --k, --swaps)
      std::swap(address[k], address[*compress + swaps - 1]);
  } else if (piece != 8) {
    return bad();
  }
  return Ipv6{address};
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && text::hex_digit_value(text[i + 1]) >= 0 &&
        text::hex_digit_value(text[i + 2]) >= 0) {
      out += static_cast<char>(text::hex_digit_value(text[i + 1]) * 16 + text::hex_digit_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void append_ipv6(std::string& out, const std::array<std::uint16_t, 8>& pieces) {
  // The first longest run of two or more zero pieces becomes "::".
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8; ++i) {
    if (pieces[i] != 0) continue;
    std::size_t end = i;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    unsigned value = pieces[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (value >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out += kHex[digit];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
}

}  // namespace

Result<Host, UrlError> parse_host(std::string_view text) {
  if (text.starts_with('[')) {
    if (!text.ends_with(']')) return fail(UrlError::invalid_ipv6);
    return parse_ipv6(text.substr(1, text.size() - 2));
  }
  if (text.empty()) return fail(UrlError::missing_host);
  Result<std::string, UrlError> ascii = domain_to_ascii(percent_decode(text));
  if (!ascii) return fail(ascii.error());
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return Domain{std::move(*ascii)};
}

std::string serialize_host(const Host& host) {
  std::string out;
  if (const auto* domain = std::get_if<Domain>(&host)) {
    out = domain->name;
  } else if (const auto* v4 = std::get_if<Ipv4>(&host)) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      text::append_decimal(out, std::uint64_t{(v4->address >> shift) & 0xFFu});
      if (shift != 0) out += '.';
    }
  } else if (const auto* v6 = std::get_if<Ipv6>(&host)) {
    out += '[';
    append_ipv6(out, v6->pieces);
    out += ']';
  }
  return out;
}

}  // namespace korvela::platform::url

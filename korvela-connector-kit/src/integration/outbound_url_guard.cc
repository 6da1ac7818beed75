#include "korvela-connector-kit/src/integration/outbound_url_guard.h"

#include <cstddef>
#include <cstdint>
#include <variant>

#include "platform/url/percent_encode.h"
#include "platform/url/url.h"

#if !defined(KORVELA_OWN_DOMAIN_FIRST) || !defined(KORVELA_OWN_DOMAIN_SECOND)
#error "the build names the product's own two domains"
#endif

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::Status;
using platform::url::Ipv4;
using platform::url::Ipv6;

// A host as the URL parser gives it back unchanged: lower-case ASCII labels of
// letters, digits and "-", none empty. Any other setting could never match.
constexpr bool is_parsed_domain(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  return true;
}
static_assert(is_parsed_domain(KORVELA_OWN_DOMAIN_FIRST) && is_parsed_domain(KORVELA_OWN_DOMAIN_SECOND),
              "the product's own domains must be lower-case ASCII domain names");

constexpr std::uint32_t v4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return a << 24 | b << 16 | c << 8 | d;
}

struct Ipv4Range {
  std::uint32_t first;
  unsigned prefix_length;
};

constexpr Ipv4Range kNonPublicIpv4[] = {
    {v4(0, 0, 0, 0), 8},       // this network
    {v4(10, 0, 0, 0), 8},      // private
    {v4(100, 64, 0, 0), 10},   // shared address space
    {v4(127, 0, 0, 0), 8},     // loopback
    {v4(169, 254, 0, 0), 16},  // link-local
    {v4(172, 16, 0, 0), 12},   // private
    {v4(192, 0, 0, 0), 24},    // protocol assignments
    {v4(192, 0, 2, 0), 24},    // documentation
    {v4(192, 88, 99, 0), 24},  // 6to4 relay anycast
    {v4(192, 168, 0, 0), 16},  // private
    {v4(198, 18, 0, 0), 15},   // benchmarking
    {v4(198, 51, 100, 0), 24}, // documentation
    {v4(203, 0, 113, 0), 24},  // documentation
    {v4(224, 0, 0, 0), 3},     // multicast, reserved and broadcast
};

bool contains(const Ipv4Range& range, std::uint32_t address) {
  const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.prefix_length);
  return (address & mask) == range.first;
}

struct Ipv6Range {
  std::array<std::uint16_t, 8> first;
  unsigned prefix_length;
};

bool contains(const Ipv6Range& range, const Ipv6& address) {
  for (std::size_t i = 0; i < 8 && 16 * i < range.prefix_length; ++i) {
    const unsigned bits = range.prefix_length - 16 * static_cast<unsigned>(i);
    const unsigned mask = bits >= 16 ? 0xFFFFu : (0xFFFFu << (16 - bits)) & 0xFFFFu;
    if ((address.pieces[i] & mask) != range.first[i]) return false;
  }
  return true;
}

// An IPv4 address carried in two pieces of the IPv6 addresses of a range.
struct EmbeddedIpv4 {
  Ipv6Range range;
  std::size_t first_piece;
  bool inverted;
};

// Checked first, in this order; an address whose embedded IPv4 address is public
// goes on to the plain ranges.
constexpr EmbeddedIpv4 kEmbeddedIpv4[] = {
    {{{0, 0, 0, 0, 0, 0xffff}, 96}, 6, false},  // IPv4-mapped
    {{{0x64, 0xff9b}, 96}, 6, false},           // NAT64 well-known prefix
    {{{0x2002}, 16}, 1, false},                 // 6to4
    {{{0x2001, 0}, 32}, 2, false},              // Teredo server
    {{{0x2001, 0}, 32}, 6, true},               // Teredo client, every bit inverted
};

constexpr Ipv6Range kNonPublicIpv6[] = {
    {{0xfc00}, 7},             // unique local
    {{}, 96},                  // unspecified, loopback and IPv4-compatible
    {{0xfe80}, 9},             // link-local and the former site-local
    {{0xff00}, 8},             // multicast
    {{0x64, 0xff9b, 1}, 48},   // local-use translation prefix
    {{0x2001, 0x2}, 32},       // benchmarking
    {{0x2001, 0xdb8}, 32},     // documentation
    {{0x2001, 0x10}, 28},      // 2001:10::/28
    {{0x2001, 0x20}, 28},      // 2001:20::/28
    {{0x100}, 64},             // discard-only
};

Ipv4 embedded_address(const Ipv6& address, const EmbeddedIpv4& rule) {
  const std::uint32_t value = std::uint32_t{address.pieces[rule.first_piece]} << 16 |
                              address.pieces[rule.first_piece + 1];
  return Ipv4{rule.inverted ? ~value : value};
}

// No query and no fragment. Besides, the standard's parser drops tabs and newlines
// anywhere and controls and spaces at the ends, and reads a backslash as "/";
// other readers of the same text do not, and may find another host in it.
constexpr std::string_view kRefusedAnywhere = "?#\\\t\n\r";

bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool raw_text_acceptable(std::string_view url) {
  if (url.find_first_of(kRefusedAnywhere) != std::string_view::npos) return false;
  return url.empty() || (!is_c0_control_or_space(url.front()) && !is_c0_control_or_space(url.back()));
}

// The host as the text writes it: after the first "://", up to the first "/",
// backslash or ":"; empty without a "://".
std::string_view written_host(std::string_view url) {
  const std::size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = url.substr(start + 3);
  return rest.substr(0, rest.find_first_of("/\\:"));
}

bool is_public_domain(std::string_view name) {
  while (name.ends_with('.')) name.remove_suffix(1);
  return name.find('.') != std::string_view::npos && !name.ends_with(".localhost") && !is_own_domain(name);
}

// An IPv4 host counts only in plain dotted decimal, so that no other reader can
// take a shorthand, octal or hexadecimal form for another address.
bool is_public_host(const platform::url::Host& host, std::string_view url) {
  if (const auto* domain = std::get_if<platform::url::Domain>(&host)) return is_public_domain(domain->name);
  if (const auto* ipv4 = std::get_if<Ipv4>(&host))
    return written_host(url) == platform::url::serialize_host(host) && !is_non_public_address(*ipv4);
  if (const auto* ipv6 = std::get_if<Ipv6>(&host)) return !is_non_public_address(*ipv6);
  return false;
}

bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool is_escaped_in_path_segment(char c) { return !is_unreserved(c); }

}  // namespace

const std::array<std::string_view, 2> kOwnDomains = {KORVELA_OWN_DOMAIN_FIRST, KORVELA_OWN_DOMAIN_SECOND};

Status<IntegrationError> check_endpoint_url(std::string_view url) {
  const auto refused = [] { return fail(IntegrationError::bad_value(kCustomHttpEndpoint)); };
  if (!raw_text_acceptable(url)) return refused();
  const auto parsed = platform::url::parse(url);
  if (!parsed || parsed->scheme != "https") return refused();
  if (!parsed->username.empty() || parsed->password) return refused();
  if (!is_public_host(parsed->host, url)) return refused();
  return Done{};
}

bool is_non_public_address(Ipv4 address) {
  for (const Ipv4Range& range : kNonPublicIpv4)
    if (contains(range, address.address)) return true;
  return false;
}

bool is_non_public_address(const Ipv6& address) {
  for (const EmbeddedIpv4& rule : kEmbeddedIpv4)
    if (contains(rule.range, address) && is_non_public_address(embedded_address(address, rule))) return true;
  for (const Ipv6Range& range : kNonPublicIpv6)
    if (contains(range, address)) return true;
  return false;
}

bool is_own_domain(std::string_view host) {
  for (std::string_view own : kOwnDomains) {
    if (host == own) return true;
    if (host.size() > own.size() && host.ends_with(own) && host[host.size() - own.size() - 1] == '.')
      return true;
  }
  return false;
}

std::string encode_path_segment(std::string_view text) {
  return platform::url::percent_encode(text, is_escaped_in_path_segment);
}

void append_encoded_path_segment(platform::secret::SecretString& out, std::string_view text) {
  platform::url::append_percent_encoded(out, text, is_escaped_in_path_segment);
}

}  // namespace korvela::kit

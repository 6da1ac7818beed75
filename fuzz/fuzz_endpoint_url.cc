// Any text through the outbound URL guard and the path-segment encoding.
//
// - A text the guard passes holds no "?", "#", backslash, tab, line feed or
//   carriage return, starts and ends with neither a C0 control nor a space, and
//   parses with the scheme https, no user name, no password, and as host a domain
//   with a "." that is neither under ".localhost" nor the product's own, a public
//   IPv4 address written in dotted decimal right after the "://", or a public
//   IPv6 address. Every refusal is the one BadValue "custom http endpoint".
// - The encoded text holds only unreserved bytes and "%" with two upper-case
//   hexadecimal digits, and decodes back to the input.

#include <cstddef>
#include <string>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "korvela-connector-kit/src/integration/outbound_url_guard.h"
#include "platform/text/hex.h"
#include "platform/url/url.h"

namespace korvela::fuzz {
namespace {

namespace url = platform::url;

bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~").find(c) != std::string_view::npos;
}

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void check_passed_host(const url::Host& host, std::string_view text) {
  if (const auto* domain = std::get_if<url::Domain>(&host)) {
    std::string_view name = domain->name;
    while (name.ends_with('.')) name.remove_suffix(1);
    FUZZ_CHECK(name.find('.') != std::string_view::npos);
    FUZZ_CHECK(!name.ends_with(".localhost"));
    FUZZ_CHECK(!kit::is_own_domain(name));
  } else if (const auto* ipv4 = std::get_if<url::Ipv4>(&host)) {
    const std::string dotted = url::serialize_host(host);
    const std::size_t after = text.find("://");
    FUZZ_CHECK(after != std::string_view::npos);
    const std::string_view written = text.substr(after + 3, dotted.size());
    FUZZ_CHECK(written == dotted);
    FUZZ_CHECK(text.size() == after + 3 + dotted.size() || text[after + 3 + dotted.size()] == '/' ||
               text[after + 3 + dotted.size()] == ':');
    FUZZ_CHECK(!kit::is_non_public_address(*ipv4));
  } else if (const auto* ipv6 = std::get_if<url::Ipv6>(&host)) {
    FUZZ_CHECK(!kit::is_non_public_address(*ipv6));
  } else {
    broken("a URL without a host passed", __FILE__, __LINE__);
  }
}

void check_guard(std::string_view text) {
  const auto checked = kit::check_endpoint_url(text);
  if (!checked) {
    FUZZ_CHECK(checked.error() == catalog::IntegrationError::bad_value("custom http endpoint"));
    return;
  }
  FUZZ_CHECK(text.find_first_of("?#\\\t\n\r") == std::string_view::npos);
  FUZZ_CHECK(!is_c0_control_or_space(text.front()) && !is_c0_control_or_space(text.back()));
  const auto parsed = url::parse(text);
  FUZZ_CHECK(parsed.ok());
  FUZZ_CHECK(parsed->scheme == "https");
  FUZZ_CHECK(parsed->username.empty() && !parsed->password);
  check_passed_host(parsed->host, text);
}

void check_encoding(std::string_view text) {
  const std::string encoded = kit::encode_path_segment(text);
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      FUZZ_CHECK(is_unreserved(encoded[i]));
      decoded += encoded[i];
      continue;
    }
    FUZZ_CHECK(i + 2 < encoded.size() && is_upper_hex(encoded[i + 1]) && is_upper_hex(encoded[i + 2]));
    const char byte = static_cast<char>(platform::text::hex_digit_value(encoded[i + 1]) * 16 +
                                        platform::text::hex_digit_value(encoded[i + 2]));
    FUZZ_CHECK(!is_unreserved(byte));
    decoded += byte;
    i += 2;
  }
  FUZZ_CHECK(decoded == text);
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  const std::string_view text = as_text(data, size);
  check_guard(text);
  check_encoding(text);
  return 0;
}

#include "korvela-connector-kit/src/integration/outbound_url_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/url/host.h"

namespace korvela::kit {
namespace {

using platform::url::Ipv4;
using platform::url::Ipv6;

constexpr bool kPasses = true;
constexpr bool kRefused = false;

struct UrlCase {
  std::string url;
  bool passes;
};

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::vector<UrlCase> url_cases() {
  const std::string own = std::string(kOwnDomains[0]);
  const std::string second = std::string(kOwnDomains[1]);
  return {
      // Public domains, with any case, trailing dot, port and path.
      {"https://example.com", kPasses},
      {"https://example.com/", kPasses},
      {"HTTPS://EXAMPLE.COM/Some/Path", kPasses},
      {"https://example.com./", kPasses},
      {"https://example.com:8443/a/b", kPasses},
      {"https://example.com:0/", kPasses},
      {"https://api.example.co.uk:443/v1", kPasses},
      {"https://b\xC3\xBC" "cher.example/", kPasses},
      {"https://example.com/a%3Fb%23c", kPasses},
      {"https://localhost.example.com/", kPasses},
      // A query or fragment anywhere, even where the parser would take it as path.
      {"https://example.com/?", kRefused},
      {"https://example.com/a?b=1", kRefused},
      {"https://example.com/#top", kRefused},
      {"https://exa?mple.com/", kRefused},
      {"https://exa#mple.com/", kRefused},
      // Schemes other than https, and texts that are no absolute URL.
      {"http://example.com/", kRefused},
      {"wss://example.com/", kRefused},
      {"ftp://example.com/", kRefused},
      {"file:///etc/passwd", kRefused},
      {"mailto:someone@example.com", kRefused},
      {"example.com", kRefused},
      {"//example.com/", kRefused},
      {"", kRefused},
      {"https://", kRefused},
      {"https://exa mple.com/", kRefused},
      {"https://example.com:65536/", kRefused},
      // Credentials in any form; an empty user part carries none.
      {"https://user@example.com/", kRefused},
      {"https://user:secret@example.com/", kRefused},
      {"https://:secret@example.com/", kRefused},
      {"https://user:@example.com/", kRefused},
      {"https://example.com@8.8.8.8/", kRefused},
      {"https://@example.com/", kPasses},
      // Single labels and the localhost names.
      {"https://localhost/", kRefused},
      {"https://localhost./", kRefused},
      {"https://LOCALHOST:8443/", kRefused},
      {"https://intranet/", kRefused},
      {"https://intranet../", kRefused},
      {"https://app.localhost/", kRefused},
      {"https://app.localhost./", kRefused},
      {"https://a.b.LocalHost/", kRefused},
      // IPv4 hosts in plain dotted decimal.
      {"https://8.8.8.8", kPasses},
      {"https://8.8.8.8/", kPasses},
      {"https://8.8.8.8:8443/dns", kPasses},
      {"https://100.128.0.1/", kPasses},
      {"https://127.0.0.1/", kRefused},
      {"https://10.1.2.3/", kRefused},
      {"https://100.64.0.1/", kRefused},
      {"https://169.254.169.254/latest/meta-data", kRefused},
      {"https://224.0.0.1/", kRefused},
      {"https://255.255.255.255/", kRefused},
      // 8.8.8.8 in every other form the parser reads as that address.
      {"https://0x8.8.8.8/", kRefused},
      {"https://010.8.8.8/", kRefused},
      {"https://8.8.2056/", kRefused},
      {"https://134744072/", kRefused},
      {"https://8.8.8.8./", kRefused},
      {"https://%38.8.8.8/", kRefused},
      {"https://\xEF\xBC\x98.\xEF\xBC\x98.\xEF\xBC\x98.\xEF\xBC\x98/", kRefused},
      {"https://8\xE3\x80\x82" "8.8.8/", kRefused},
      {"https://@8.8.8.8/", kRefused},
      {"https:8.8.8.8/", kRefused},
      {"https:/8.8.8.8/", kRefused},
      {"https:///8.8.8.8/", kRefused},
      // IPv6 hosts.
      {"https://[2a00::1]/", kPasses},
      {"https://[2001:4860:4860::8888]:8443/", kPasses},
      {"https://[::ffff:8.8.8.8]/", kPasses},
      {"https://[2002:808:808::1]/", kPasses},
      {"https://[::1]/", kRefused},
      {"https://[fe80::1]/", kRefused},
      {"https://[fd00::1]/", kRefused},
      {"https://[2001:db8::1]/", kRefused},
      {"https://[2001:2:ffff::1]/", kRefused},
      {"https://[::ffff:10.0.0.1]/", kRefused},
      {"https://[::ffff:a00:1]/", kRefused},
      {"https://[2002:a00:1::1]/", kRefused},
      {"https://[2002:a01:203::]/", kRefused},
      {"https://[fe80::1%25eth0]/", kRefused},
      // The product's own domains and names under them; look-alikes pass.
      {"https://" + own + "/", kRefused},
      {"https://" + own + "./", kRefused},
      {"https://api." + own + "/", kRefused},
      {"https://" + upper("api." + own) + "/", kRefused},
      {"https://a.b." + second + "/", kRefused},
      {"https://x" + own + "/", kPasses},
      {"https://" + own + ".example.com/", kPasses},
      // Text that the parser cleans but other readers take as it stands.
      {"https://example.com\\@10.0.0.1/", kRefused},
      {"https://example.com\\", kRefused},
      {"https://example.com/a\\b", kRefused},
      {"https://exa\tmple.com/", kRefused},
      {"https://exa\nmple.com/", kRefused},
      {"https://exa\rmple.com/", kRefused},
      {"https://example.com/\r", kRefused},
      {"https://8.8.8.8\t/", kRefused},
      {" https://example.com/", kRefused},
      {"\x01https://example.com/", kRefused},
      {"https://example.com/ ", kRefused},
      {std::string("https://example.com/\0", 21), kRefused},
  };
}

TEST(CheckEndpointUrl, PassesOnlyHttpsToAPublicHostWithoutCredentialsQueryOrFragment) {
  for (const UrlCase& c : url_cases()) {
    SCOPED_TRACE(c.url);
    const auto checked = check_endpoint_url(c.url);
    EXPECT_EQ(checked.ok(), c.passes);
    if (!checked) {
      EXPECT_EQ(checked.error(), catalog::IntegrationError::bad_value("custom http endpoint"));
    }
  }
}

constexpr Ipv4 v4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return Ipv4{a << 24 | b << 16 | c << 8 | d};
}

// Each range's first and last address and the addresses just outside it.
TEST(IsNonPublicAddress, KnowsTheIpv4RangesToTheirEdges) {
  struct Case {
    Ipv4 address;
    bool non_public;
  };
  constexpr Case kCases[] = {
      {v4(0, 0, 0, 0), true},         {v4(0, 255, 255, 255), true},   {v4(1, 0, 0, 0), false},
      {v4(9, 255, 255, 255), false},  {v4(10, 0, 0, 0), true},        {v4(10, 255, 255, 255), true},
      {v4(11, 0, 0, 0), false},       {v4(100, 63, 255, 255), false}, {v4(100, 64, 0, 0), true},
      {v4(100, 127, 255, 255), true}, {v4(100, 128, 0, 0), false},    {v4(126, 255, 255, 255), false},
      {v4(127, 0, 0, 0), true},       {v4(127, 255, 255, 255), true}, {v4(128, 0, 0, 0), false},
      {v4(169, 253, 255, 255), false}, {v4(169, 254, 0, 0), true},    {v4(169, 254, 255, 255), true},
      {v4(169, 255, 0, 0), false},    {v4(172, 15, 255, 255), false}, {v4(172, 16, 0, 0), true},
      {v4(172, 31, 255, 255), true},  {v4(172, 32, 0, 0), false},     {v4(191, 255, 255, 255), false},
      {v4(192, 0, 0, 0), true},       {v4(192, 0, 0, 255), true},     {v4(192, 0, 1, 0), false},
      {v4(192, 0, 1, 255), false},    {v4(192, 0, 2, 0), true},       {v4(192, 0, 2, 255), true},
      {v4(192, 0, 3, 0), false},      {v4(192, 88, 98, 255), false},  {v4(192, 88, 99, 0), true},
      {v4(192, 88, 99, 255), true},   {v4(192, 88, 100, 0), false},   {v4(192, 167, 255, 255), false},
      {v4(192, 168, 0, 0), true},     {v4(192, 168, 255, 255), true}, {v4(192, 169, 0, 0), false},
      {v4(198, 17, 255, 255), false}, {v4(198, 18, 0, 0), true},      {v4(198, 19, 255, 255), true},
      {v4(198, 20, 0, 0), false},     {v4(198, 51, 99, 255), false},  {v4(198, 51, 100, 0), true},
      {v4(198, 51, 100, 255), true},  {v4(198, 51, 101, 0), false},   {v4(203, 0, 112, 255), false},
      {v4(203, 0, 113, 0), true},     {v4(203, 0, 113, 255), true},   {v4(203, 0, 114, 0), false},
      {v4(223, 255, 255, 255), false}, {v4(224, 0, 0, 0), true},      {v4(255, 255, 255, 255), true},
      {v4(8, 8, 8, 8), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(platform::url::serialize_host(c.address));
    EXPECT_EQ(is_non_public_address(c.address), c.non_public);
  }
}

Ipv6 v6(std::string_view text) {
  const auto host = platform::url::parse_host("[" + std::string(text) + "]");
  const Ipv6* address = host ? std::get_if<Ipv6>(&*host) : nullptr;
  if (address == nullptr) {
    ADD_FAILURE() << "not an IPv6 address: " << text;
    return {};
  }
  return *address;
}

TEST(IsNonPublicAddress, KnowsTheIpv6RangesToTheirEdges) {
  struct Case {
    std::string_view address;
    bool non_public;
  };
  constexpr Case kCases[] = {
      // IPv4-mapped: as the embedded address; its neighbours are public.
      {"::ffff:0.0.0.0", true},
      {"::ffff:10.0.0.1", true},
      {"::ffff:8.8.8.8", false},
      {"::ffff:255.255.255.255", true},
      {"::fffe:ffff:ffff", false},
      {"::1:0:0:0", false},
      // NAT64 well-known prefix.
      {"64:ff9a:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"64:ff9b::", true},
      {"64:ff9b::a00:1", true},
      {"64:ff9b::808:808", false},
      {"64:ff9b::ffff:ffff", true},
      {"64:ff9b::1:0:0", false},
      // 6to4: the address in the second and third pieces.
      {"2001:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"2002::", true},
      {"2002:a00:1::1", true},
      {"2002:808:808::1", false},
      {"2002:a01:203::", true},
      {"2002:808:808:a00:1::", false},
      {"2002:808:808:ffff:ffff:ffff:ffff:ffff", false},
      {"2002:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"2003::", false},
      // Teredo: the server in the third and fourth pieces, the client inverted in the last two.
      {"2000:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"2001::", true},
      {"2001:0:808:808::f7f7:f7f7", false},
      {"2001:0:808:808::f5ff:fffe", true},
      {"2001:0:a00:1::f7f7:f7f7", true},
      {"2001:0:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"2001:1::", false},
      // Unique local.
      {"fbff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"fc00::", true},
      {"fd00::1", true},
      {"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"fe00::", false},
      // Unspecified, loopback and IPv4-compatible.
      {"::", true},
      {"::1", true},
      {"::8.8.8.8", true},
      {"::ffff:ffff", true},
      {"::1:0:0", false},
      // Link-local and the former site-local.
      {"fe7f:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"fe80::", true},
      {"fec0::1", true},
      {"feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
      // Multicast.
      {"ff00::", true},
      {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
      // Local-use translation prefix.
      {"64:ff9b:0:ffff:ffff:ffff:ffff:ffff", false},
      {"64:ff9b:1::", true},
      {"64:ff9b:1:ffff:ffff:ffff:ffff:ffff", true},
      {"64:ff9b:2::", false},
      // Benchmarking, the whole /32.
      {"2001:1:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"2001:2::", true},
      {"2001:2:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"2001:3::", false},
      // Documentation.
      {"2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"2001:db8::", true},
      {"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"2001:db9::", false},
      // 2001:10::/28 and 2001:20::/28.
      {"2001:f:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"2001:10::", true},
      {"2001:1f:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"2001:20::", true},
      {"2001:2f:ffff:ffff:ffff:ffff:ffff:ffff", true},
      {"2001:30::", false},
      // Discard-only.
      {"ff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
      {"100::", true},
      {"100::ffff:ffff:ffff:ffff", true},
      {"100:0:0:1::", false},
      // Public.
      {"2a00::1", false},
      {"2001:4860:4860::8888", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(is_non_public_address(v6(c.address)), c.non_public);
  }
}

TEST(IsOwnDomain, MatchesTheDomainsAndNamesUnderThemExactly) {
  const std::string own = std::string(kOwnDomains[0]);
  const std::string second = std::string(kOwnDomains[1]);
  const struct {
    std::string host;
    bool own;
  } cases[] = {
      {own, true},
      {second, true},
      {"api." + own, true},
      {"a.b." + second, true},
      {"." + own, true},
      {"x" + own, false},
      {"x-" + second, false},
      {own + ".", false},
      {own + ".example.com", false},
      {upper(own), false},
      {own.substr(1), false},
      {"", false},
      {"example.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(is_own_domain(c.host), c.own);
  }
}

TEST(EncodePathSegment, KeepsUnreservedBytesAndEscapesEveryOther) {
  const struct {
    std::string text;
    std::string_view encoded;
  } cases[] = {
      {"", ""},
      {"ABCXYZabcxyz0189-._~", "ABCXYZabcxyz0189-._~"},
      {" ", "%20"},
      {"/", "%2F"},
      {"a/../b", "a%2F..%2Fb"},
      {"\xC3\xBC", "%C3%BC"},
      {"%2F", "%252F"},
      {"?#&=+:@!*'()", "%3F%23%26%3D%2B%3A%40%21%2A%27%28%29"},
      {std::string("\0\x1F\x7F\xFF", 4), "%00%1F%7F%FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encode_path_segment(c.text), c.encoded);
  }
}

}  // namespace
}  // namespace korvela::kit

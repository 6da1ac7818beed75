/*
 * Runs a table of texts through the IPv4 socket address parser, where each refusal must carry the
 * same message, and checks that SecretString zeroes the plain string it takes. The two tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/socket_address.h"
#include "platform/secret/secret_string.h"

namespace korvela::platform {
namespace {

TEST(SocketAddress, ParsesTheStandardIpv4Form) {
  struct Case {
    std::string text;
    bool ok;
    net::SocketAddress address;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true, {{127, 0, 0, 1}, 8080}},
      {"0.0.0.0:0", true, {{0, 0, 0, 0}, 0}},
      {"255.255.255.255:65535", true, {{255, 255, 255, 255}, 65535}},
      {"10.1.2.3:0000080", true, {{10, 1, 2, 3}, 80}},
      {"127.0.0.01:80", false, {}},
      {"127.0.0.256:80", false, {}},
      {"127.0.0.1000:80", false, {}},
      {"127.0.1:80", false, {}},
      {"127.0.0.1.1:80", false, {}},
      {"127.0.0.1", false, {}},
      {"127.0.0.1:", false, {}},
      {"127.0.0.1:65536", false, {}},
      {"127.0.0.1:99999999999", false, {}},
      {"127.0.0.1:-1", false, {}},
      {" 127.0.0.1:80", false, {}},
      {"[::1]:80", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = net::parse_socket_address(c.text);
    // Must stop here on a mismatch, since the branches below read the value or the error that c.ok
    // promises.
    ASSERT_EQ(parsed.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*parsed, c.address);
    } else {
      EXPECT_EQ(parsed.error().message, net::kInvalidSocketAddress);
    }
  }
}

TEST(SecretString, TakingAPlainStringWipesIt) {
  std::string plain = "a token long enough to live outside the small-string buffer";
  // Noted before take, which leaves plain empty.
  const std::size_t capacity = plain.capacity();
  const char* buffer = plain.data();
  secret::SecretString secret = secret::SecretString::take(plain);
  EXPECT_EQ(secret.view(), "a token long enough to live outside the small-string buffer");
  EXPECT_TRUE(plain.empty());
  // The loop below reads through the old pointer, so plain must still own that buffer. It covers
  // the whole capacity, not just the former text.
  ASSERT_EQ(plain.data(), buffer);
  for (std::size_t i = 0; i < capacity; ++i) EXPECT_EQ(buffer[i], '\0') << i;

  secret.append("!");
  secret.clear();
  EXPECT_TRUE(secret.empty());
  EXPECT_EQ(secret, secret::SecretString());
}

}  // namespace
}  // namespace korvela::platform

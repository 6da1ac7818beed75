#include "platform/text/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace korvela::platform::text {
namespace {

TEST(Base64, EncodesWithTheStandardAlphabetAndPadding) {
  struct Case {
    std::string bytes;
    std::string_view encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {"user:", "dXNlcjo="},
      // The two characters past Z, z and 9, and bytes with the top bit set.
      {"\xfb\xff\xbf", "+/+/"},
      {std::string("\0\x80\xff", 3), "AID/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(base64_encode(c.bytes).view(), c.encoded);
  }
}

}  // namespace
}  // namespace korvela::platform::text

// emailbison's token leaves no copy in freed memory, whatever the outcome: reading
// a stored connection, writing its record, preparing an input and testing the
// connection. This program replaces the global allocator to watch freed blocks.

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connector-kit/tests/fake_transport.h"
#include "platform/json/reader.h"
#include "platform/testing/freed_memory_watch.h"

namespace korvela::connectors {
namespace {

using catalog::IntegrationError;
using kit::testing::FakeTransport;
using platform::testing::FreedMemoryWatch;

const kit::ProviderIntegration& emailbison() { return kit::testing::builtin_provider("emailbison"); }

// Short enough to sit inside a string object, where a move copies it and leaves
// all but its first byte in the freed buffer: the watch looks for that tail. The
// long token holds it too and leaves the small-string buffer.
constexpr std::string_view kShortToken = "MK-e8b1";
constexpr std::string_view kWatchedTail = kShortToken.substr(1);

template <class Code>
std::size_t marker_blocks_freed_by(Code code) {
  FreedMemoryWatch watch(kWatchedTail);
  code();
  return watch.blocks_with_marker();
}

// The pieces in one buffer of its final size. The watch searches the whole of a
// freed block, so a test that frees unwiped copies of the token before a watch
// (the temporaries of a chain of "+", a growing string) leaves stale copies that
// a block reused under the watch would report.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

std::string older_form(std::string_view url, std::string_view token) {
  return joined({R"({"v":1,"url":")", url, R"(","token":")", token, R"("})"});
}

std::string record_form(std::string_view token) {
  return joined({R"({"v":2,"provider":"emailbison","fields":{"api_token":")", token,
                 R"(","instance_url":"https://send.example.com"}})"});
}

TEST(EmailbisonSecretMemory, NoPathLeavesACopyOfTheToken) {
  (void)emailbison();  // the catalog is loaded before any watch
  const std::string long_token = joined({kShortToken, std::string(1500, 'k')});
  const std::string longer_token = joined({long_token, std::string(3000, 'k')});
  std::string escaped;
  escaped.reserve(20 * (kShortToken.size() + 6));
  for (int i = 0; i < 20; ++i) {
    escaped += kShortToken;
    escaped += "\\u00e9";
  }
  const std::string with_tab = joined({kShortToken, "\\t"});
  const std::string with_line_feed = joined({kShortToken, "\\n"});
  const std::string texts[] = {
      record_form(kShortToken),
      record_form(escaped),
      record_form(with_tab),
      older_form("https://send.example.com", kShortToken),
      older_form("https://send.example.com", escaped),
      older_form("https://send.example.com", long_token),
      older_form("https://send.example.com", longer_token),
      older_form("https://send.example.com", with_line_feed),
      older_form("https://10.0.0.1", kShortToken),
      older_form("https://93.184.216.34", kShortToken),
      joined({R"({"v":3,"url":"https://send.example.com","token":")", escaped, R"("})"}),
      joined({R"({"v":1,"url":"https://send.example.com","token":")", kShortToken}),
  };
  const platform::json::Value good = *platform::json::parse(R"({"search":"x"})");
  const platform::json::Value bad = *platform::json::parse(R"({"search":"x/y"})");
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);  // a trace of the text would be a copy of the token
    const std::string& text = texts[i];
    EXPECT_EQ(marker_blocks_freed_by([&] { (void)emailbison().read_connection(text); }), 0u);
    for (const platform::json::Value* input : {&good, &bad}) {
      EXPECT_EQ(marker_blocks_freed_by([&] { (void)emailbison().input_with_credential("campaign_list", *input, text); }),
                0u);
    }
    for (std::uint16_t status : {200, 401}) {
      EXPECT_EQ(marker_blocks_freed_by([&] {
                  FakeTransport transport(status);
                  (void)emailbison().test_connection(text, transport);
                }),
                0u);
    }
    EXPECT_EQ(marker_blocks_freed_by([&] {
                FakeTransport transport(IntegrationError(IntegrationError::TimedOut{}));
                (void)emailbison().test_connection(text, transport);
              }),
              0u);
  }
}

TEST(EmailbisonSecretMemory, TheWatchSeesAPlainCopyOfTheToken) {
  const std::string token(kShortToken);
  EXPECT_GT(marker_blocks_freed_by([&] {
              std::string copy = token + std::string(40, 'x');
              (void)copy;
            }),
            0u);
}

}  // namespace
}  // namespace korvela::connectors

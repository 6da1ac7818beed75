#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/wide_console.h"
#include "platform/text/utf8.h"

namespace korvela::platform::console {
namespace {

using namespace std::string_literals;

// A console that hands out its input in the given pieces and keeps what is written.
class FakeConsole : public WideConsole {
 public:
  explicit FakeConsole(std::vector<std::u16string> pieces = {}) : pieces_(std::move(pieces)) {}

  // A piece must fit the caller's buffer, as next_ moves on however much was copied. Zero units,
  // once the pieces run out, stand for the end of input.
  Result<std::size_t, io::IoError> read_units(std::span<char16_t> units) override {
    if (next_ == pieces_.size()) return std::size_t{0};
    const std::u16string& piece = pieces_[next_++];
    std::size_t n = std::min(piece.size(), units.size());
    std::copy_n(piece.begin(), n, units.begin());
    return n;
  }
  Status<io::IoError> write_units(std::u16string_view units) override {
    written += units;
    return Done{};
  }

  std::u16string written;

 private:
  std::vector<std::u16string> pieces_;
  std::size_t next_ = 0;
};

// EXPECT does not leave the function, so the loop has to break on an error itself or it might
// never end.
std::vector<std::string> read_all_lines(FakeConsole& console) {
  WideConsoleInput input(console);
  std::vector<std::string> lines;
  std::string line;
  while (true) {
    auto more = input.read_line(line);
    EXPECT_TRUE(more.ok());
    if (!more.ok() || !*more) break;
    lines.push_back(line);
  }
  return lines;
}

TEST(WideConsole, LinesArriveAsUtf8WhateverTheReadsSplit) {
  // U+1F600 is two UTF-16 units, D83D and DE00, so substr(0, 1) and substr(1) put one half into
  // each read.
  struct Case {
    std::string_view name;
    std::vector<std::u16string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {"plain lines", {u"{\"a\":1}\n{\"b\":2}\n"}, {"{\"a\":1}\n", "{\"b\":2}\n"}},
      {"last line without feed", {u"x\ny"}, {"x\n", "y"}},
      {"two- and three-byte characters", {u"caf\u00e9 \u20ac\n"}, {"caf\xc3\xa9 \xe2\x82\xac\n"}},
      {"a pair split between reads", {u"\U0001F600"s.substr(0, 1), u"\U0001F600"s.substr(1) + u"\n"},
       {"\xf0\x9f\x98\x80\n"}},
      {"a line split between reads", {u"ab", u"c\nd", u"e\n"}, {"abc\n", "de\n"}},
      {"nothing", {}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console(c.pieces);
    EXPECT_EQ(read_all_lines(console), c.lines);
  }
}

// The console ends a typed line with "\r\n": the server must see the line feed
// alone, as from a pipe; a carriage return anywhere else is a character of its own.
TEST(WideConsole, ACarriageReturnAndLineFeedEndALine) {
  struct Case {
    std::string_view name;
    std::vector<std::u16string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {"typed lines", {u"{\"a\":1}\r\n", u"{\"b\":2}\r\n"}, {"{\"a\":1}\n", "{\"b\":2}\n"}},
      {"an empty typed line", {u"\r\n"}, {"\n"}},
      {"two lines in one read", {u"x\r\ny\r\n"}, {"x\n", "y\n"}},
      {"the pair split between reads", {u"x\r", u"\ny\r", u"\n"}, {"x\n", "y\n"}},
      {"a return alone stays", {u"a\rb\r", u"c\n"}, {"a\rb\rc\n"}},
      {"a return at the end of input stays", {u"a\r"}, {"a\r"}},
      {"two returns before the feed", {u"a\r\r\n"}, {"a\r\n"}},
      {"a pair around the line end", {u"\U0001F600\r\n"}, {"\xf0\x9f\x98\x80\n"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console(c.pieces);
    EXPECT_EQ(read_all_lines(console), c.lines);
  }
  // A high half right before the line end stays unpaired, and refusable.
  FakeConsole console({std::u16string(1, u'\xD83D') + u"\r", u"\n"});
  const auto lines = read_all_lines(console);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(text::first_invalid_utf8(lines[0]).has_value());
  EXPECT_EQ(lines[0].back(), '\n');
}

// A surrogate without its partner has no UTF-8 form: its line must reach the server
// as invalid UTF-8, so that it is refused, not changed into some other text.
TEST(WideConsole, UnpairedSurrogatesStayRefusable) {
  // The halves of U+1F600. Low before high is no pair either, which the third input relies on.
  std::u16string high(1, u'\xD83D'), low(1, u'\xDE00');
  std::vector<std::u16string> inputs[] = {
      {u"a" + high + u"b\n"},
      {u"a" + low + u"\n"},
      {low + high + u"\n"},
      {u"a" + high},  // input ends after the high half
  };
  for (auto& pieces : inputs) {
    FakeConsole console(pieces);
    auto lines = read_all_lines(console);
    // ASSERT, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(text::first_invalid_utf8(lines[0]).has_value()) << testing::PrintToString(lines[0]);
  }
}

TEST(WideConsole, RepliesAreShownAsUtf16) {
  FakeConsole console;
  WideConsoleOutput output(console);
  ASSERT_TRUE(output.write_and_flush("{\"t\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}\n").ok());
  EXPECT_EQ(console.written, u"{\"t\":\"caf\u00e9 \U0001F600\"}\n");

  // C3 needs a continuation byte after it, and 28 is "(".
  auto refused = output.write_and_flush("bad \xc3\x28");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, io::IoErrorKind::invalid_data);
}

}  // namespace
}  // namespace korvela::platform::console

/*
 * Drives LineReader with scripted reads and checks the lines it cuts, the error it passes on, the
 * bytes it searches and the memory it keeps. A PieceSource plays the input, one piece for each
 * read_more call, and in_pieces cuts long texts for it. The tests pull lines with read_line, step
 * by step or through read_all, which goes on until the end or an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/line_reader.h"

namespace korvela::platform::console {
namespace {

// Hands out its input in the given pieces, then the end of input (or a failure).
class PieceSource final : public ByteSource {
 public:
  explicit PieceSource(std::vector<std::string> pieces, bool fails_at_end = false)
      : pieces_(std::move(pieces)), fails_at_end_(fails_at_end) {}

  Result<std::size_t, io::IoError> read_more(std::string& bytes) override {
    // next_ stays put once the pieces run out, so further calls repeat the same end or failure. An
    // empty piece would also return 0 and look like the end; in_pieces makes none.
    if (next_ == pieces_.size()) {
      if (fails_at_end_) return fail(io::IoError{io::IoErrorKind::other, 0, "read failed"});
      return std::size_t{0};
    }
    const std::string& piece = pieces_[next_++];
    bytes += piece;
    return piece.size();
  }

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  bool fails_at_end_;
};

// A long line in pieces of the size a read of standard input gives.
std::vector<std::string> in_pieces(const std::string& text, std::size_t size = 8192) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size(); at += size) pieces.push_back(text.substr(at, size));
  return pieces;
}

std::vector<std::string> read_all(LineReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    auto more = reader.read_line(line);
    EXPECT_TRUE(more.ok());
    // Leaving on an error as well as at the end keeps a failing source from spinning the loop.
    if (!more.ok() || !*more) return lines;
    lines.push_back(line);
  }
}

TEST(LineReader, HandsOutEachLineWhateverTheReadsSplit) {
  // With "a\n" before and "b\n" after it this makes 3145733 bytes, so in_pieces gives 385 reads,
  // the last holding just "xx\nb\n".
  const std::string long_line = std::string(3 << 20, 'x') + "\n";
  struct Case {
    std::string name;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", {}, {}},
      {"lines in one read", {"a\nbc\r\n\n"}, {"a\n", "bc\r\n", "\n"}},
      {"last line without feed", {"a\nb"}, {"a\n", "b"}},
      {"a line over several reads", {"a", "b", "c\nd", "e\n"}, {"abc\n", "de\n"}},
      {"a feed alone in its read", {"ab", "\n", "c"}, {"ab\n", "c"}},
      {"a long line over many reads", in_pieces("a\n" + long_line + "b\n"), {"a\n", long_line, "b\n"}},
      {"a long line behind a short one in one read", {"a\n" + long_line + "b\nc"}, {"a\n", long_line, "b\n", "c"}},
      {"a long last line without feed", in_pieces(long_line.substr(1)), {long_line.substr(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceSource source(c.pieces);
    LineReader reader(source);
    EXPECT_EQ(read_all(reader), c.lines);
  }
}

TEST(LineReader, PassesOnAReadFailure) {
  // The source fails while "b" still waits for its feed, so the second read_line must report the
  // error and not hand out "b" as a last line.
  PieceSource source({"a\nb"}, true);
  LineReader reader(source);
  std::string line;
  ASSERT_TRUE(*reader.read_line(line));
  EXPECT_EQ(line, "a\n");
  auto failed = reader.read_line(line);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "read failed");
}

// Counts the bytes the search looks at: up to the feed it finds, or all of them.
class CountingLineReader final : public LineReader {
 public:
  using LineReader::LineReader;
  mutable std::size_t scanned = 0;

 protected:
  std::size_t find_line_feed(std::string_view fresh) const override {
    const std::size_t feed = LineReader::find_line_feed(fresh);
    scanned += feed == std::string_view::npos ? fresh.size() : feed + 1;
    return feed;
  }
};

TEST(LineReader, SearchesEveryByteOnce) {
  std::string input;
  for (std::size_t length : {std::size_t{10}, std::size_t{4} << 20, std::size_t{100}, std::size_t{2} << 20})
    input += std::string(length, 'x') + "\n";
  input += "last";
  for (std::size_t piece : {std::size_t{1000}, std::size_t{8192}, std::size_t{65536}}) {
    SCOPED_TRACE(piece);
    PieceSource source(in_pieces(input, piece));
    CountingLineReader reader(source);
    EXPECT_EQ(read_all(reader).size(), 5u);
    // Searching an unfinished line from its start after each read would push the count past
    // input.size(): the 4 MiB line alone spans over 4000 reads of 1000 bytes.
    EXPECT_EQ(reader.scanned, input.size());
  }
}

TEST(LineReader, GivesTheMemoryOfALongLineBack) {
  const std::string long_line = std::string(4 << 20, 'x') + "\n";
  PieceSource source(in_pieces("a\n" + long_line + "b\nc\n"));
  LineReader reader(source);
  std::string line;
  ASSERT_TRUE(*reader.read_line(line));
  // Taken before the long line is read, so the baseline holds no growth from it.
  const std::size_t start_capacity = std::max(reader.buffer_capacity(), line.capacity());

  ASSERT_TRUE(*reader.read_line(line));
  EXPECT_EQ(line.size(), long_line.size());
  EXPECT_LE(reader.buffer_capacity(), 2 * 8192u);

  ASSERT_TRUE(*reader.read_line(line));
  EXPECT_EQ(line, "b\n");
  // A std::string usually keeps its capacity when given a shorter text, so the caller's string
  // must lose the long line's storage too.
  EXPECT_LE(line.capacity(), start_capacity);
  EXPECT_LE(reader.buffer_capacity(), 2 * 8192u);
  ASSERT_TRUE(*reader.read_line(line));
  EXPECT_EQ(line, "c\n");
}

}  // namespace
}  // namespace korvela::platform::console

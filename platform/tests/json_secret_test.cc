// Strings that are secrets, read and written as JSON without leaving a copy in
// freed memory.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/testing/freed_memory_watch.h"

namespace korvela::platform::json {
namespace {

using testing::FreedMemoryWatch;

// A watch keeps a pointer to the marker and not a copy, which suits a literal that lives as long
// as the program.
constexpr std::string_view kMarker = "MARKER-SECRET-7f3a";

// Two readers take the same text, one through each method. Success must agree first; then either
// the decoded text and the offset reached, or the whole error with its position.
TEST(JsonSecretString, ReadsWhatReadStringReads) {
  const std::string_view texts[] = {
      R"("")",
      R"("plain")",
      R"("\u00e9\/\t\u001f\"\\")",
      R"("\ud834\udd1e and \n")",
      "\"\xc3\xa9\xe2\x82\xac\"",
      // Faults: each must fail as read_string fails, at the same place.
      R"("unclosed)",
      R"("bad \q escape")",
      R"("\ud834 lone")",
      "\"\xc3\"",
      "\"tab\tinside\"",
      "\"ends in a backslash\\",
      "42",
      "",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    Reader plain(text);
    Reader secret(text);
    auto expected = plain.read_string();
    auto read = secret.read_secret_string();
    ASSERT_EQ(read.ok(), expected.ok());
    if (expected.ok()) {
      EXPECT_EQ(read->view(), *expected);
      EXPECT_EQ(secret.offset(), plain.offset());
    } else {
      EXPECT_EQ(read.error(), expected.error());
    }
  }
}

// A string long enough, and escaped enough, that a growing plain string would
// move its text through several buffers.
std::string escaped_secret_text() {
  std::string text = "\"";
  // Each round adds 26 characters: the 18 of the marker and two escapes. The marker itself has no
  // escapes, so it stands whole in both the raw and the decoded text.
  for (int i = 0; i < 40; ++i) text += std::string(kMarker) + "\\n\\u00e9";
  text += std::string(kMarker) + "\"";
  return text;
}

TEST(JsonSecretString, LeavesNoCopyInFreedMemory) {
  const std::string text = escaped_secret_text();
  {
    // This watch has a block of its own because the constructor asserts that no other is alive
    // when the second one starts.
    FreedMemoryWatch watch(kMarker);
    {
      // The reader and the string it returned must be gone before the count is read, or their
      // release would not be seen.
      Reader reader(text);
      auto read = reader.read_secret_string();
      ASSERT_TRUE(read.ok());
      EXPECT_NE(read->view().find(kMarker), std::string_view::npos);
    }
    EXPECT_EQ(watch.blocks_with_marker(), 0u);
  }
  // The watch sees what a plain reading leaves behind.
  FreedMemoryWatch watch(kMarker);
  {
    Reader reader(text);
    ASSERT_TRUE(reader.read_string().ok());
  }
  // Proves that the watch works: a count of zero above would mean little if freed blocks were not
  // being searched.
  EXPECT_GT(watch.blocks_with_marker(), 0u);
}

TEST(JsonSecretString, AFailedReadingLeavesNoCopy) {
  // 400 characters are the quote, 15 full rounds of 26 and the first 9 characters of the next
  // marker. The cut therefore falls outside an escape, and the reading fails at \q, after 15 whole
  // markers.
  const std::string text = escaped_secret_text().substr(0, 400) + "\\q\"";
  FreedMemoryWatch watch(kMarker);
  {
    Reader reader(text);
    EXPECT_FALSE(reader.read_secret_string().ok());
  }
  EXPECT_EQ(watch.blocks_with_marker(), 0u);
}

TEST(JsonSecretString, SkipsAValueAsSkipValueDoes) {
  const std::string_view texts[] = {
      R"({"a":["x",{"b":"\n"}],"c":1.5,"d":null} , 2)",
      R"([true,false,"\u00e9",[[]]])",
      R"("plain")",
      R"({"a":"x" "b":1})",
      R"([1,"\q"])",
      R"([1,)",
      "-",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    Reader plain(text);
    Reader secret(text);
    auto expected = plain.skip_value();
    auto skipped = secret.skip_secret_value();
    ASSERT_EQ(skipped.ok(), expected.ok());
    if (expected.ok()) {
      // Equal offsets show that both stopped at the same place, as in the first text, where more
      // follows the value.
      EXPECT_EQ(secret.offset(), plain.offset());
    } else {
      EXPECT_EQ(skipped.error(), expected.error());
    }
  }
  // The secret stands once as a member's value and once as an array element, so both kinds of
  // nesting are covered.
  const std::string text = "[{\"k\":" + escaped_secret_text() + "}," + escaped_secret_text() + "]";
  FreedMemoryWatch watch(kMarker);
  {
    Reader reader(text);
    ASSERT_TRUE(reader.skip_secret_value().ok());
  }
  EXPECT_EQ(watch.blocks_with_marker(), 0u);
}

TEST(JsonSecretString, IsWrittenAsAPlainStringIsWithoutACopy) {
  std::string value;
  for (int i = 0; i < 30; ++i) value += std::string(kMarker) + "\"\\\x01/\xc3\xa9\x7f";
  std::string expected = "[";
  // The expected text is built before the watch starts, since a plain string frees its old buffers
  // as it grows and those would be counted.
  append_string(expected, value);
  {
    FreedMemoryWatch watch(kMarker);
    {
      // The output begins with a bracket to show that append_string() adds to what is there, as it
      // did for the plain string.
      secret::SecretString out("[");
      append_string(out, value);
      EXPECT_EQ(out.view(), expected);
    }
    EXPECT_EQ(watch.blocks_with_marker(), 0u);
  }
}

// Short enough to be held inside a string's own bytes, and so inside the block
// of the container that holds it.
constexpr std::string_view kShortMarker = "SHORT-7f3a";

// A short text of a parsed document lives in its container's block, in one of
// the document's chunks; dropping the document wipes the chunk before its memory
// goes back, so no copy is left, as a value and as a key, nested or not, and
// for a reading that fails after some containers were built.
TEST(JsonSecretString, ADroppedDocumentLeavesNoShortTextInFreedMemory) {
  const std::string texts[] = {
      R"(["SHORT-7f3a"])",
      R"({"SHORT-7f3a":1})",
      R"({"a":[1,{"b":"SHORT-7f3a","SHORT-7f3a":[true]}],"c":"x"})",
      R"([{"k":"SHORT-7f3a"},{"SHORT-7f3a":null}],)",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    FreedMemoryWatch watch(kShortMarker);
    { (void)parse(text); }
    EXPECT_EQ(watch.blocks_with_marker(), 0u);
  }
  // The watch sees the same texts in the blocks of a copy, which is made in
  // code and so holds its containers on the heap, unwiped.
  const Value document = *parse(texts[2]);
  FreedMemoryWatch watch(kShortMarker);
  { const Value copy = document; }
  EXPECT_GT(watch.blocks_with_marker(), 0u);
}

// A document long enough for the largest chunks, whose short text (a value and
// a key) lies past the first few dozen bytes of its chunk.
std::string large_document_text(std::string_view short_text) {
  const std::string text(short_text);
  return R"({"pad":")" + std::string(20'000, 'p') + R"(","a":")" + text + R"(",")" + text + R"(":1})";
}

// Documents of the largest chunks that hold them at once, and then drop them, so
// that as many emptied chunks as are ever kept wait for reuse.
void fill_spare_chunks() {
  const std::string text = large_document_text("x");
  std::vector<Value> documents;
  for (int i = 0; i < 64; ++i) documents.push_back(*parse(text));
}

// An emptied chunk kept for a later document is wiped too. With the spare chunks
// full, the secret document takes one and gives it back to the front of them;
// the later document takes it and writes only its first bytes; once the spares
// are full again, dropping the later document frees that chunk, whose bytes
// past those would still hold the secret had it been kept unwiped.
TEST(JsonSecretString, AChunkKeptForReuseHoldsNoShortTextOfItsLastDocument) {
  const std::string secret = large_document_text(kShortMarker);
  const std::string later = "[\"" + std::string(20'000, 'q') + "\"]";
  fill_spare_chunks();
  FreedMemoryWatch watch(kShortMarker);
  { (void)parse(secret); }
  std::optional<Value> reusing = *parse(later);
  fill_spare_chunks();
  reusing.reset();
  EXPECT_EQ(watch.blocks_with_marker(), 0u);
}

}  // namespace
}  // namespace korvela::platform::json

// The public JSON parsing conformance cases: y_ files are accepted, n_ files
// refused, and each i_ file gets the answer chosen for it below.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::platform::json {
namespace {

namespace fs = std::filesystem;

// Takes the file's bytes unchanged, which matters because many cases are invalid UTF-8 or UTF-16.
// An empty file gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// KORVELA_TESTDATA_DIR has to be defined by the build as a path string.
fs::path suite_dir() { return fs::path(KORVELA_TESTDATA_DIR) / "json-test-suite" / "test_parsing"; }

// Numbers of any size are kept as their text; everything that is not strict UTF-8
// without lone surrogates, and deeper nesting than 128, is refused.
const std::map<std::string, bool> kImplementationDefined = {
    {"i_number_double_huge_neg_exp.json", true},
    {"i_number_huge_exp.json", true},
    {"i_number_neg_int_huge_exp.json", true},
    {"i_number_pos_double_huge_exp.json", true},
    {"i_number_real_neg_overflow.json", true},
    {"i_number_real_pos_overflow.json", true},
    {"i_number_real_underflow.json", true},
    {"i_number_too_big_neg_int.json", true},
    {"i_number_too_big_pos_int.json", true},
    {"i_number_very_big_negative_int.json", true},
    {"i_object_key_lone_2nd_surrogate.json", false},
    {"i_string_1st_surrogate_but_2nd_missing.json", false},
    {"i_string_1st_valid_surrogate_2nd_invalid.json", false},
    {"i_string_UTF-16LE_with_BOM.json", false},
    {"i_string_UTF-8_invalid_sequence.json", false},
    {"i_string_UTF8_surrogate_U+D800.json", false},
    {"i_string_incomplete_surrogate_and_escape_valid.json", false},
    {"i_string_incomplete_surrogate_pair.json", false},
    {"i_string_incomplete_surrogates_escape_valid.json", false},
    {"i_string_invalid_lonely_surrogate.json", false},
    {"i_string_invalid_surrogate.json", false},
    {"i_string_invalid_utf-8.json", false},
    {"i_string_inverted_surrogates_U+1D11E.json", false},
    {"i_string_iso_latin_1.json", false},
    {"i_string_lone_second_surrogate.json", false},
    {"i_string_lone_utf8_continuation_byte.json", false},
    {"i_string_not_in_unicode_range.json", false},
    {"i_string_overlong_sequence_2_bytes.json", false},
    {"i_string_overlong_sequence_6_bytes.json", false},
    {"i_string_overlong_sequence_6_bytes_null.json", false},
    {"i_string_truncated-utf-8.json", false},
    {"i_string_utf16BE_no_BOM.json", false},
    {"i_string_utf16LE_no_BOM.json", false},
    {"i_structure_500_nested_arrays.json", false},
    {"i_structure_UTF-8_BOM_empty_object.json", false},
};

// The prefix of a file's name decides whether parse() must accept it. Names with neither y_ nor n_
// are looked up in the table above, so a new case of that kind needs an entry there.
TEST(JsonSuite, EveryCaseGetsItsAnswer) {
  // Stops here with the path when the folder is missing, before the iterator below would throw.
  ASSERT_TRUE(fs::is_directory(suite_dir())) << suite_dir();
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(suite_dir())) {
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Has no initial value; each branch below sets it or leaves the test.
    bool accept;
    if (name.starts_with("y_")) {
      accept = true;
    } else if (name.starts_with("n_")) {
      accept = false;
    } else {
      auto chosen = kImplementationDefined.find(name);
      // ASSERT leaves the whole test, so after a name without an entry the remaining files are not
      // run. It also keeps the end iterator from being dereferenced.
      ASSERT_NE(chosen, kImplementationDefined.end()) << "no choice recorded";
      accept = chosen->second;
    }
    std::string text = read_file(entry.path());
    auto parsed = parse(text);
    // The message is asked for on failure alone, since a successful result has no error to show.
    EXPECT_EQ(parsed.ok(), accept) << (parsed.ok() ? "" : parsed.error().message);
    if (parsed.ok()) {
      // What reads must write and read back to the same value.
      auto again = parse(write_compact(*parsed));
      ASSERT_TRUE(again.ok());
      // Equality of values is strict about how numbers are written, so 1.0 and 1 differ, and about
      // the order of members. The writer must therefore keep both. -0 still passes although it is
      // written as 0, because the two compare equal.
      EXPECT_EQ(*again, *parsed);
    }
    ++seen;
  }
  // Guards against a folder that exists but is empty or incomplete, where the loop would pass
  // without checking much. At least 301 files must have been run.
  EXPECT_GT(seen, 300);
}

}  // namespace
}  // namespace korvela::platform::json

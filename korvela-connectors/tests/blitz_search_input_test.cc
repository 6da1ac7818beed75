// blitz's searches through the registry: the published input schemas, and the
// filter check that check_input and build_request run on every search input.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/embedded/blitz_schemas.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using platform::json::write_compact;
using testing::parse;

// One text covers whatever rule a search input breaks, so a refused row cannot show which rule
// caught it. Keep such rows valid in other respects where one rule is meant to be tested.
constexpr std::string_view kCompanySearchRefused = "blitz company_search input; use the published input_schema";
constexpr std::string_view kFindPeopleRefused = "blitz find_people input; use the published input_schema";

const kit::ProviderIntegration& blitz() { return kit::testing::builtin_provider("blitz"); }

// "ok" when check_input and build_request both pass the call, else the text of
// the BadValue that both give.
std::string verdict(std::string_view method, const Value& input) {
  const auto checked = blitz().check_input(method, input);
  const auto built = blitz().build_request(method, input);
  // Does not stop the helper: if only build_request refuses, the mismatch is recorded here even
  // though "ok" is returned below.
  EXPECT_EQ(checked.ok(), built.ok());
  if (checked) return "ok";
  // The error may be read only from a failed result. If the build passed, the mismatch has already
  // been recorded above.
  if (!built) {
    // Compares the whole errors, not just the text that is returned.
    EXPECT_EQ(built.error(), checked.error());
  }
  // Gives null when the error holds another kind. The fallback text then equals neither refusal
  // text nor "ok", so the row fails instead of crashing.
  const auto* bad = checked.error().get<IntegrationError::BadValue>();
  return bad != nullptr ? std::string(bad->text) : "another kind of error";
}

struct SearchCase {
  std::string_view method;
  // Owned text, since many rows are put together at run time by the lambdas in the tests below.
  std::string input;
  bool accepted;
};

void expect_verdicts(const std::vector<SearchCase>& cases) {
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.input);
    // Any method other than find_people is held to the company_search text, so a table for a third
    // method would need its own branch here.
    const std::string_view refused = c.method == "find_people" ? kFindPeopleRefused : kCompanySearchRefused;
    EXPECT_EQ(verdict(c.method, parse(c.input)), c.accepted ? "ok" : std::string(refused));
  }
}

TEST(BlitzSearchInput, PublishesBothSearchSchemasExactly) {
  struct Published {
    std::string_view method;
    std::string_view golden;
  };
  const Published published[] = {
      {"company_search", testing::blitz_company_search_schema()},
      {"find_people", testing::blitz_find_people_schema()},
  };
  for (const Published& p : published) {
    SCOPED_TRACE(std::string(p.method));
    // Optional, because a method may have no published schema; the assertion after it ends the
    // test before an empty one is dereferenced.
    const std::optional<Value> schema = blitz().input_schema(p.method);
    ASSERT_TRUE(schema.has_value());
    // Both sides go through the same compact writer, so spacing and line breaks in the golden text
    // do not matter.
    EXPECT_EQ(write_compact(*schema), write_compact(parse(p.golden)));
  }
  // Names are matched exactly: a capital letter, a trailing space, a trailing newline or an empty
  // name finds no schema, and neither do names that are not searches.
  for (std::string_view method :
       {"find_work_email", "person_enrichment", "Company_search", "company_search ", "find_people\n", "", "unknown"}) {
    SCOPED_TRACE(std::string(method));
    EXPECT_FALSE(blitz().input_schema(method).has_value());
  }
}

TEST(BlitzSearchInput, RootsTakeTheirOwnKeysAndNeedAFilter) {
  // The two searches accept different company filters: hq passes only for company_search and
  // linkedin_url only for find_people, while a people root is refused for company_search.
  // max_results alone is not a filter, and an empty object is refused even beside a good one, as
  // with the Portland row and its empty company. A flag set to false still counts as given, but
  // null or the text "true" does not pass for a boolean.
  expect_verdicts({
      {"company_search", R"({"company": {"industry": {"include": ["Software"]}}, "max_results": 25})", true},
      {"company_search", R"({"max_results": 25, "company": {"name": {"exclude": ["Example Inc"]}}})", true},
      {"company_search", R"({"company": {"industry": {"include": ["Software"]}}, "people": {"job_level": ["VP"]}})",
       false},
      {"company_search", R"({"max_results": 25})", false},
      {"company_search", R"({})", false},
      {"company_search", R"({"company": {}})", false},
      {"company_search", R"({"company": {"name": {}}})", false},
      {"company_search", R"({"company": {"name": {"include": ["A"], "only": ["B"]}}})", false},
      {"company_search", R"({"company": {"linkedin_url": ["https://www.linkedin.com/company/example-inc"]}})",
       false},
      {"company_search", R"({"company": {"hq": {"state": {"include": ["Texas"]}}}})", true},
      {"company_search", R"({"company": {"name": ["Example Inc"]}})", false},
      {"company_search", R"(null)", false},
      {"company_search", R"([{"company": {"name": {"include": ["A"]}}}])", false},
      {"find_people", R"({"max_results": 25})", false},
      {"find_people", R"({"people": {"job_level": ["VP"]}})", true},
      {"find_people", R"({"company": {"employee_range": ["11-50"]}})", true},
      {"find_people", R"({"company": {"linkedin_url": ["https://www.linkedin.com/company/example-inc"]}})", true},
      {"find_people", R"({"company": {"hq": {"state": {"include": ["Texas"]}}}})", false},
      {"find_people", R"({"people": {"location": {"city": {"include": ["Portland"]}}}, "company": {}})", false},
      {"find_people", R"({"people": {"job_title": {"include": ["CTO"], "include_linkedin_headline": true}}})", true},
      {"find_people", R"({"people": {"job_title": {"include_linkedin_headline": "true"}}})", false},
      {"find_people", R"({"people": {"is_recent_hire": false, "include_past_jobs": true}})", true},
      {"find_people", R"({"people": {"is_recent_hire": null}})", false},
      {"find_people", R"({"people": {"job_level": ["VP"]}, "filters": {}})", false},
  });
}

TEST(BlitzSearchInput, NumbersAreDigitsWithinTheirRange) {
  // Brings a valid filter along, so that only the added members decide the verdict.
  const auto company_search = [](std::string_view members) {
    return R"({"company": {"industry": {"include": ["Software"]}}, )" + std::string(members) + "}";
  };
  // Here the filter under test is the only one, so it must also satisfy the need for a filter when
  // the row is accepted.
  const auto company = [](std::string_view filters) { return R"({"company": {)" + std::string(filters) + "}}"; };
  const auto people = [](std::string_view filters) { return R"({"people": {)" + std::string(filters) + "}}"; };
  // The written form counts, not just the value: 25.0 and 2.5e1 both equal 25 yet are refused, as
  // is -0. Ranges include both ends, so min 100 with max 100 passes, and min above max fails in
  // whichever order the two are written. One end may be left out. 9007199254740991 is 2^53 - 1,
  // the largest whole number up to which a double holds every integer exactly; one more is
  // refused. 18446744073709551616 is 2^64, one past what an unsigned 64-bit integer can hold.
  expect_verdicts({
      {"company_search", company_search(R"("max_results": 1)"), true},
      {"company_search", company_search(R"("max_results": 50)"), true},
      {"company_search", company_search(R"("max_results": 0)"), false},
      {"company_search", company_search(R"("max_results": 51)"), false},
      {"company_search", company_search(R"("max_results": -1)"), false},
      {"company_search", company_search(R"("max_results": -0)"), false},
      {"company_search", company_search(R"("max_results": 25.0)"), false},
      {"company_search", company_search(R"("max_results": 2.5e1)"), false},
      {"company_search", company_search(R"("max_results": "25")"), false},
      {"company_search", company_search(R"("max_results": null)"), false},
      {"company_search", company(R"("employee_count": {"min": 500, "max": 100})"), false},
      {"company_search", company(R"("employee_count": {"max": 100, "min": 500})"), false},
      {"company_search", company(R"("employee_count": {"min": 500})"), true},
      {"company_search", company(R"("employee_count": {"max": 100})"), true},
      {"company_search", company(R"("employee_count": {"min": 100, "max": 100})"), true},
      {"company_search", company(R"("employee_count": {"min": 100, "max": 500})"), true},
      {"company_search", company(R"("revenue": {"min": 0, "max": 9007199254740991})"), true},
      {"company_search", company(R"("revenue": {"max": 9007199254740992})"), false},
      {"company_search", company(R"("min_linkedin_followers": 18446744073709551616)"), false},
      {"company_search", company(R"("founded_year": {"min": 1990, "max": 2010})"), true},
      {"find_people", people(R"("min_connections": 500)"), true},
      {"find_people", people(R"("min_connections": 501)"), false},
      {"find_people", people(R"("education": {"start_year": {"min": 2010, "max": 2100}})"), true},
      {"find_people", people(R"("education": {"start_year": {"min": 2010, "max": 2101}})"), false},
      {"find_people", people(R"("education": {"end_year": {"min": 2020, "max": 2010}})"), false},
  });
}

TEST(BlitzSearchInput, TextListsHoldFewEnoughPlainTexts) {
  // Takes raw JSON instead of a list of strings, so a row can also pass a bare text or a number
  // where texts belong.
  const auto names = [](const std::string& list) { return R"({"company": {"name": {"include": )" + list + "}}}"; };
  // Adds quotes but escapes nothing. "Example\\nInc" therefore reaches the parser as the JSON
  // escape \n and becomes a real line break in the value.
  const auto quoted = [](const std::string& text) { return "[\"" + text + "\"]"; };
  // texts(3) gives ["t0", "t1", "t2"]. The texts differ from one another, so the rows test the
  // count without repeating a value.
  const auto texts = [](int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += (i == 0 ? "\"t" : ", \"t") + std::to_string(i) + "\"";
    return list + "]";
  };
  std::string accented;
  // Shows that the limit of 256 counts characters: this text passes at twice as many bytes, and
  // one more plain letter makes 257 characters and fails.
  for (int i = 0; i < 256; ++i) accented += "\u00e9";  // 256 characters, 512 bytes
  const auto job_description = [](std::string_view key, const std::string& list) {
    return R"({"people": {"job_description": {")" + std::string(key) + R"(": )" + list + "}}}";
  };
  // Free texts may have outer spaces but not be blank or hold control characters, U+0085 included.
  // Fixed choices are compared exactly, so "201-500 " and "north america" are refused for a space
  // or a letter's case. The list limit depends on the key: job_description takes 50 texts to
  // include but only 20 to exclude.
  expect_verdicts({
      {"company_search", names(R"(["Example Inc", "Acme"])"), true},
      {"company_search", names("[]"), false},
      {"company_search", names(quoted("   ")), false},
      {"company_search", names(quoted("")), false},
      {"company_search", names(quoted(std::string(256, 'a'))), true},
      {"company_search", names(quoted(std::string(257, 'a'))), false},
      {"company_search", names(quoted(accented)), true},
      {"company_search", names(quoted(accented + "e")), false},
      {"company_search", names(quoted("Example\\nInc")), false},
      {"company_search", names(quoted("Example\\u0085Inc")), false},
      {"company_search", names(quoted("  Example Inc  ")), true},
      {"company_search", names("[42]"), false},
      {"company_search", names(R"("Example Inc")"), false},
      {"company_search", names(texts(50)), true},
      {"company_search", names(texts(51)), false},
      {"find_people", job_description("include", texts(50)), true},
      {"find_people", job_description("exclude", texts(20)), true},
      {"find_people", job_description("exclude", texts(21)), false},
      {"company_search", R"({"company": {"employee_range": ["201-500"]}})", true},
      {"company_search", R"({"company": {"employee_range": ["201 - 500"]}})", false},
      {"company_search", R"({"company": {"employee_range": ["201-500 "]}})", false},
      {"company_search", R"({"company": {"hq": {"continent": ["North America"], "sales_region": ["EMEA"]}}})", true},
      {"company_search", R"({"company": {"hq": {"continent": ["north america"]}}})", false},
      {"company_search", R"({"company": {"hq": {"sales_region": ["EU"]}}})", false},
      {"company_search", R"({"company": {"mx": {"provider": {"include": ["google", "20i", "mailinblack"]}}}})",
       true},
      {"company_search", R"({"company": {"mx": {"provider": {"exclude": ["Google"]}}}})", false},
      {"company_search", R"({"company": {"mx": {"include": ["google"]}}})", false},
      {"find_people", R"({"people": {"job_level": ["C-Team", "Staff"]}})", true},
      {"find_people", R"({"people": {"job_level": ["CEO"]}})", false},
  });
}

TEST(BlitzSearchInput, CursorsAreNullOrKeptAsThePagingCheckKeepsThem) {
  // The industry filter keeps the rest of the input valid, so the cursor alone decides.
  const auto with_cursor = [](const std::string& cursor) {
    return R"({"company": {"industry": {"include": ["Software"]}}, "cursor": )" + cursor + "}";
  };
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  // Cursors follow other rules than filter texts. They may be 1024 long instead of 256, but outer
  // spaces are refused, not tolerated, and U+00A0 counts as one. Tab and U+007F are refused inside
  // a cursor, while U+0085, which a filter text may not hold, passes. The length rows use one-byte
  // letters, so they do not tell bytes from characters.
  expect_verdicts({
      {"company_search", with_cursor("null"), true},
      {"company_search", with_cursor(quoted("eyJwYWdlIjoyfQ")), true},
      {"company_search", with_cursor(quoted(std::string(1024, 'c'))), true},
      {"company_search", with_cursor(quoted(std::string(1025, 'c'))), false},
      {"company_search", with_cursor(quoted(" eyJwYWdlIjoyfQ")), false},
      {"company_search", with_cursor(quoted("eyJwYWdlIjoyfQ\\u00a0")), false},
      {"company_search", with_cursor(quoted("")), false},
      {"company_search", with_cursor(quoted("   ")), false},
      {"company_search", with_cursor(quoted("eyJw\\tYWdl")), false},
      {"company_search", with_cursor(quoted("eyJw\\u007fYWdl")), false},
      {"company_search", with_cursor(quoted("eyJw\\u0085YWdl")), true},
      {"company_search", with_cursor("2"), false},
      {"find_people", R"({"people": {"job_level": ["VP"]}, "cursor": "abc"})", true},
      {"find_people", R"({"people": {"job_level": ["VP"]}, "cursor": ["abc"]})", false},
  });
}

// A valid search input whose compact text is exactly `bytes` long: keyword texts
// of at most 200 characters fill it.
Value input_of_size(std::size_t bytes) {
  // The 39 bytes around the list, in the spacing the compact writer uses, so sizes can be added up
  // without writing the value each time round.
  constexpr std::string_view kFrame = R"({"company":{"keywords":{"include":[]}}})";
  std::string list;
  std::size_t size = kFrame.size();
  while (size < bytes) {
    const std::size_t frame = list.empty() ? 2 : 3;  // the quotes, and a comma after the first
    // The type is spelled out because 200 is an int and std::min needs both arguments alike. The
    // gap left must exceed the frame, or the unsigned subtraction wraps or the text comes out
    // empty. For 8192 bytes the first text takes 202, the next 39 take 203 each, and the last gap
    // of 34 leaves 31 letters: 41 texts, below the 50 that the lists above are seen to accept.
    const std::size_t length = std::min<std::size_t>(bytes - size - frame, 200);
    list += (list.empty() ? "\"" : ",\"") + std::string(length, 'k') + "\"";
    size += frame + length;
  }
  Value input = parse(R"({"company":{"keywords":{"include":[)" + list + "]}}}");
  // Guards the sum above: if the writer spaced things differently, the limit test would otherwise
  // probe the wrong size unnoticed.
  EXPECT_EQ(write_compact(input).size(), bytes);
  return input;
}

TEST(BlitzSearchInput, InputTextIsAtMost8192Bytes) {
  // One input serves both methods, since company keywords are a filter that either search accepts.
  for (std::string_view method : {"company_search", "find_people"}) {
    SCOPED_TRACE(std::string(method));
    const std::string_view refused = method == "find_people" ? kFindPeopleRefused : kCompanySearchRefused;
    EXPECT_EQ(verdict(method, input_of_size(8192)), "ok");
    // Differs from the accepted input by a single letter in the last text, 32 instead of 31, so
    // the total size is the only thing that can cause the refusal.
    EXPECT_EQ(verdict(method, input_of_size(8193)), std::string(refused));
  }
}

}  // namespace
}  // namespace korvela::connectors

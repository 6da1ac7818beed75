// parallel through the registry: the search body from the row's queries and
// options, and the answer that is also its check, with excerpts cut.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using testing::outcome;
using testing::parse;

// An expectation that begins with a brace is the body; a bare word is the input field that the
// error names.
TEST(Parallel, SearchBodyReadsQueriesAndOptions) {
  struct Case {
    std::string_view input;
    std::string_view expected;  // the body sent, or the first error
  };
  // A text is split at line breaks, trimmed and cleared of blank lines, so "a\nb\n\n c \r\n" gives
  // a, b and c. A list is not split: "b\nc" stays one query, and entries that are no text or are
  // blank drop out. Errors name search_queries even when the queries came from "query". A blank or
  // non-text mode is left out, but an unknown one is refused, with case counting. A
  // max_chars_total that is no plain integer, such as "20000" or 2.0, is left out. For
  // max_results, 5e0 is no plain integer and 18446744073709551616 is 2^64, one past the 64-bit
  // range.
  const Case cases[] = {
      {R"({"search_queries": "a\nb\n\n c \r\n"})",
       R"({"search_queries":["a","b","c"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": [" a ", 3, "", null, "b\nc"]})",
       R"({"search_queries":["a","b\nc"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": null, "query": " x "})", R"({"search_queries":["x"],"advanced_settings":{"max_results":10}})"},
      {R"({"query": ["x", "y"]})", R"({"search_queries":["x","y"],"advanced_settings":{"max_results":10}})"},
      // A given but empty "search_queries" is not replaced by "query".
      {R"({"search_queries": "  ", "query": "x"})", "search_queries"},
      {R"({"search_queries": [], "query": "x"})", "search_queries"},
      {R"({"search_queries": 5, "query": "x"})", "search_queries"},
      {R"({"query": "\n \n"})", "search_queries"},
      {R"({"objective": "funding"})", "search_queries"},
      {R"({"search_queries": "q", "objective": "  Find the round.  ", "mode": " fast ", "max_chars_total": 20000})",
       R"({"search_queries":["q"],"objective":"Find the round.","mode":"fast","max_chars_total":20000,)"
       R"("advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "objective": " ", "mode": "", "max_chars_total": "20000"})",
       R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "mode": 2, "max_chars_total": 2.0})", R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "mode": "Fast"})", "mode"},
      {R"({"search_queries": "q", "mode": "deep", "max_results": 3})", "mode"},
      // "max_results" is capped at 10, and 10 whenever it is no plain unsigned number.
      {R"({"search_queries": "q", "max_results": 25})", R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "max_results": 3})", R"({"search_queries":["q"],"advanced_settings":{"max_results":3}})"},
      {R"({"search_queries": "q", "max_results": 0})", R"({"search_queries":["q"],"advanced_settings":{"max_results":0}})"},
      {R"({"search_queries": "q", "max_results": -1})", R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "max_results": 2.5})", R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "max_results": 5e0})", R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "max_results": "5"})", R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
      {R"({"search_queries": "q", "max_results": 18446744073709551616})",
       R"({"search_queries":["q"],"advanced_settings":{"max_results":10}})"},
  };
  const kit::ProviderIntegration& parallel = builtin_provider("parallel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    testing::expect_call_body(parallel, "search", c.input, c.expected);
  }
}

// The mapped answer is a bare list of pages, and one fixed error stands for every response that
// has no usable list.
TEST(Parallel, AnswerRefusesErrorsAndCutsExcerpts) {
  // The excerpt's last character, "é", takes its 4,000th and 4,001st bytes.
  const std::string split = std::string(3'999, 'a') + "é";
  // Here the two bytes of "é" are the 3,999th and 4,000th, so the excerpt fits exactly and comes
  // back whole. Together with the one above it fixes the limit at 4,000 bytes.
  const std::string whole = std::string(3'998, 'b') + "é";
  struct Case {
    std::string answer;
    std::string expected;
  };
  // Only the exact type "error" refuses a response; "Error" passes as long as results is a list.
  // Each result keeps its place: an entry that is no object becomes {}, and so does a page whose
  // only member is an excerpts text. Known members come out in a fixed order with unknown ones
  // dropped. A null date and a numeric title pass as they are, while excerpts lose the entries
  // that are no text.
  const Case cases[] = {
      {R"({"type": "error", "results": []})", "parallel response"},
      {R"({"results": {"url": "x"}})", "parallel response"},
      {"{}", "parallel response"},
      {"[]", "parallel response"},
      {"null", "parallel response"},
      {R"({"results": []})", "[]"},
      {R"({"type": "Error", "results": []})", "[]"},
      {R"({"search_id": "s1", "results": [{"excerpts": ["one", 2, "three"], "title": "T", "extra": 1,)"
       R"( "url": "https://a.example/", "publish_date": null}, "not a page", {"excerpts": "text"}]})",
       R"([{"url":"https://a.example/","title":"T","publish_date":null,"excerpts":["one","three"]},{},{}])"},
      {R"({"results": [{"title": 7, "excerpts": [")" + split + R"(", ")" + whole + R"("]}]})",
       R"([{"title":7,"excerpts":[")" + std::string(3'999, 'a') + R"(",")" + whole + R"("]}])"},
  };
  const kit::ProviderIntegration& parallel = builtin_provider("parallel");
  for (const Case& c : cases) {
    // The last answer holds about 8,000 bytes of excerpts; its first 80 are enough to tell the
    // cases apart.
    SCOPED_TRACE(c.answer.substr(0, 80));
    EXPECT_EQ(outcome(parallel.map_answer("search", 200, parse(c.answer))), c.expected);
  }
}

}  // namespace
}  // namespace korvela::connectors

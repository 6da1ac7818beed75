// spider through the registry: the guarded URL and the options in both operations,
// the body they make, the answer check and the first page's answer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/spider/mod.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using testing::outcome;
using testing::parse;
using testing::url_outcome;

// Runs one table of inputs through the registered provider, where a row expecting JSON gives the
// exact body and any other row gives the refusal's text. Rows that break several rules pin the
// order: url, then request, proxy and return_format, so "Smart" with "none" and "HTML" reports
// request.
TEST(Spider, CallsGuardTheUrlThenReadTheOptionsIntoTheBody) {
  struct Case {
    std::string_view input;
    std::string_view expected;  // the body sent, or the first error
  };
  // Option text is trimmed before it is judged. " smart " is accepted but leaves no request member
  // in the body, a blank proxy is dropped, and a blank or non-text return_format such as 3 falls
  // back to markdown.
  const Case cases[] = {
      {R"({"url": " https://www.example.com/about "})", R"({"url":"https://www.example.com/about","return_format":"markdown"})"},
      {R"({"url": "https://www.example.com/", "request": " smart ", "proxy": "isp", "return_format": " text "})",
       R"({"url":"https://www.example.com/","proxy":"isp","return_format":"text"})"},
      {R"({"url": "https://www.example.com/", "request": "SmartMode", "proxy": " ", "return_format": ""})",
       R"({"url":"https://www.example.com/","request":"SmartMode","return_format":"markdown"})"},
      {R"({"url": "https://www.example.com/", "request": "chrome", "proxy": "residential", "return_format": 3})",
       R"({"url":"https://www.example.com/","request":"chrome","proxy":"residential","return_format":"markdown"})"},
      {R"({"url": "https://www.example.com/", "request": "http", "return_format": "html2text"})",
       R"({"url":"https://www.example.com/","request":"http","return_format":"html2text"})"},
      // Choices are exact: letter case counts.
      {R"({"url": "https://www.example.com/", "request": "Smart"})", "request"},
      {R"({"url": "https://www.example.com/", "request": "HTTP"})", "request"},
      {R"({"url": "https://www.example.com/", "proxy": "Mobile"})", "proxy"},
      {R"({"url": "https://www.example.com/", "return_format": "HTML"})", "return_format"},
      {R"({"url": "https://www.example.com/", "request": "Smart", "proxy": "none", "return_format": "HTML"})",
       "request"},
      {R"({"url": "https://www.example.com/", "proxy": "none", "return_format": "HTML"})", "proxy"},
      // The URL is read and guarded before any option is looked at.
      {R"({"request": "Smart"})", "url"},
      {R"({"url": "  ", "request": "Smart"})", "url"},
      {R"({"url": "http://www.example.com/", "request": "Smart"})", "custom http endpoint"},
      {R"({"url": "https://localhost/", "return_format": "HTML"})", "custom http endpoint"},
      {R"({"url": "https://www.example.com/?q=1"})", "custom http endpoint"},
  };
  const kit::ProviderIntegration& spider = builtin_provider("spider");
  for (const Case& c : cases) {
    // The comparison happens inside a shared helper, so without the trace a failure would not tell
    // which row it came from.
    SCOPED_TRACE(c.input);
    testing::expect_call_body(spider, "scrape", c.input, c.expected);
  }
  // The page address travels in the body, so the request URL stays this fixed endpoint and one
  // input is enough to check it.
  EXPECT_EQ(url_outcome(spider.build_request("scrape", parse(R"({"url": "https://www.example.com/"})"))),
            "https://api.spider.cloud/scrape");
}

// The body hook reads and guards the URL itself, so it holds without the operation.
TEST(Spider, BodyHookAloneRefusesAnUnguardedUrl) {
  // Both members are bad here: a loopback host and a wrongly cased choice. Getting the guard's
  // text shows that the hook guards before it looks at options.
  const platform::json::Value input = parse(R"({"url": "https://127.0.0.1/", "request": "Smart"})");
  EXPECT_EQ(outcome(spider::request_body("scrape", input)), "custom http endpoint");
  // An operation name the provider need not know still yields the scrape body, so the hook's
  // result here does not hang on that argument.
  EXPECT_EQ(outcome(spider::request_body("anything", parse(R"({"url": "https://www.example.com/"})"))),
            R"({"url":"https://www.example.com/","return_format":"markdown"})");
}

TEST(Spider, AnswersAreCheckedThenTheFirstPageIsKept) {
  // The two bytes of "ü" are the content's 50,000th and 50,001st.
  const std::string split = std::string(49'999, 'a') + "ü";
  // 49,998 letters and a two-byte character make exactly 50,000 bytes, which must survive uncut;
  // the split text is one byte longer and loses its whole last character.
  const std::string whole = std::string(49'998, 'b') + "ü";
  struct Case {
    // Owned strings, because the long rows are concatenated from temporaries that a view would
    // outlive.
    std::string answer;
    std::string expected;
    std::uint16_t status = 200;
  };
  // A number status passes from 200 to 299, hence the rows at 199, 299 and 300. The huge value is
  // the largest 64-bit unsigned number; read as signed it would become -1, which another row shows
  // being let through. An accepted page always gets a content member, empty when the source is
  // missing or not text, while a blank url is left out.
  const Case cases[] = {
      {"[]", "unusable answer 7"},
      {"{}", "unusable answer 7"},
      {R"({"content": "x"})", "unusable answer 7"},
      {"null", "unusable answer 7"},
      {R"([{"error": "timeout", "status": 200, "content": "x"}])", "unusable answer 7"},
      {R"([{"status": 404, "content": "x"}])", "unusable answer 7"},
      {R"([{"status": 199}])", "unusable answer 7"},
      {R"([{"status": 300}])", "unusable answer 7"},
      {R"([{"status": 18446744073709551615}])", "unusable answer 7"},
      // Only a plain unsigned number is a status; a blank error is none.
      {R"([{"url": "https://www.example.com/", "status": 200, "error": "  ", "content": "# About"}])",
       R"({"url":"https://www.example.com/","status":200,"content":"# About"})"},
      {R"([{"status": "500", "content": "x"}])", R"({"content":"x"})"},
      {R"([{"status": 404.0}])", R"({"status":404.0,"content":""})"},
      {R"([{"status": -1, "error": 5}])", R"({"status":-1,"content":""})"},
      {R"([{"status": 299, "url": ""}])", R"({"status":299,"content":""})"},
      {R"([{"url": " https://a.example/ ", "content": 12}])", R"({"url":" https://a.example/ ","content":""})"},
      {R"(["a page", {"status": 500}])", R"({"content":""})"},
      {R"([{"content": "first"}, {"content": "second", "status": 500}])", R"({"content":"first"})"},
      // The status of the exchange is the caller's; only the page's own counts.
      {R"([{"content": "x"}])", R"({"content":"x"})", 500},
      {R"([{"content": ")" + split + R"("}])", R"({"content":")" + std::string(49'999, 'a') + R"("})"},
      {R"([{"content": ")" + whole + R"("}])", R"({"content":")" + whole + R"("})"},
  };
  const kit::ProviderIntegration& spider = builtin_provider("spider");
  for (const Case& c : cases) {
    // Two answers are about 50,000 bytes long, so the trace shows only their start; shorter ones
    // appear whole.
    SCOPED_TRACE(c.answer.substr(0, 60));
    EXPECT_EQ(outcome(spider.map_answer("scrape", c.status, parse(c.answer))), c.expected);
  }
}

}  // namespace
}  // namespace korvela::connectors

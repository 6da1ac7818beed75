// zenrows through the registry: the input check's rules in their order, the query
// the declared fields then send, and the "scrape" answer's cut page text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using testing::body_outcome;
using testing::outcome;
using testing::parse;
using testing::url_outcome;

// A bare member without braces, so that with_page can put others after it. The address passes the
// guard, which means a refusal in a row built on it comes from the other members.
constexpr std::string_view kPage = R"("url": "https://www.example.com/contact")";

// A call input with the page and more members.
std::string with_page(std::string_view members) {
  // The members are pasted in as raw JSON text, so the caller must supply valid members without a
  // leading or trailing comma.
  std::string input = "{";
  input += kPage;
  // With no members the comma must go too: a trailing one would make the text invalid JSON and
  // fail the fixture instead of testing a missing option.
  if (!members.empty()) {
    input += ", ";
    input += members;
  }
  input += "}";
  return input;
}

// An "extract_css" input whose selector text is `css`.
std::string css_input(std::string_view css) {
  // The option is a string that itself holds JSON, not a nested object, so the selector text is
  // quoted and escaped here: {"n":"h1"} goes in as "{\"n\":\"h1\"}".
  return with_page(R"("css_extractor": )" + platform::json::write_string(css));
}

// A selector object of exactly `size` bytes: {"a":"xxx..."}.
std::string css_of_size(std::size_t size) { return R"({"a":")" + std::string(size - 8, 'x') + R"("})"; }

// Each row names the option blamed, the guard's text or "ok". Rows breaking two rules fix the
// order: adaptive conflicts come before the country, and the country before wait. To add a rule,
// place it in that order and give it a row that also breaks a neighbouring one.
TEST(Zenrows, InputCheckReportsTheFirstRuleBrokenInBothOperations) {
  struct Case {
    std::string_view method;
    // Owned, since most rows are built by helpers returning temporaries, which are gone once the
    // table is initialized.
    std::string input;
    std::string_view expected;
  };
  // Presence is judged differently per option. For wait, 0, false and "" all count as given and
  // need js_render, while null counts as absent; a blank or numeric proxy_country is ignored. "ü"
  // is two bytes long but no pair of lower-case letters, so a length check alone would not do. The
  // selector limit is 4000 bytes after trimming: css_of_size wraps its filler in 8 bytes, so 3992
  // x's pass even with outer spaces, and 3993 fail.
  const Case cases[] = {
      // The page URL comes first and its guard's refusal stands over any option's.
      {"scrape", "{}", "url"},
      {"scrape", R"({"url": "   "})", "url"},
      {"scrape", R"({"url": 7})", "url"},
      {"scrape", R"({"url": "http://www.example.com/"})", "custom http endpoint"},
      {"scrape", R"({"url": "https://10.0.0.1/", "adaptive": true, "js_render": true})", "custom http endpoint"},
      {"scrape", R"({"url": " https://www.example.com/a "})", "ok"},
      // adaptive excludes the other two options; only true or "true" counts as set.
      {"scrape", with_page(R"("adaptive": " TRUE ", "premium_proxy": true)"), "adaptive"},
      {"scrape", with_page(R"("adaptive": true, "js_render": "true")"), "adaptive"},
      {"scrape", with_page(R"("adaptive": "yes", "premium_proxy": true)"), "ok"},
      {"scrape", with_page(R"("adaptive": 1, "js_render": true)"), "ok"},
      {"scrape", with_page(R"("adaptive": true, "js_render": true, "proxy_country": "US")"), "adaptive"},
      // A country needs premium proxies or adaptive mode, and two lower-case letters.
      {"scrape", with_page(R"("proxy_country": "us", "premium_proxy": true)"), "ok"},
      {"scrape", with_page(R"("proxy_country": " us ", "adaptive": "True")"), "ok"},
      {"scrape", with_page(R"("proxy_country": "us")"), "proxy_country"},
      {"scrape", with_page(R"("proxy_country": "us", "premium_proxy": false)"), "proxy_country"},
      {"scrape", with_page(R"("proxy_country": "US", "premium_proxy": true)"), "proxy_country"},
      {"scrape", with_page(R"("proxy_country": "usa", "premium_proxy": true)"), "proxy_country"},
      {"scrape", with_page(R"("proxy_country": "u1", "premium_proxy": true)"), "proxy_country"},
      {"scrape", with_page(R"("proxy_country": "ü", "premium_proxy": true)"), "proxy_country"},
      {"scrape", with_page(R"("proxy_country": "  ")"), "ok"},
      {"scrape", with_page(R"("proxy_country": 12)"), "ok"},
      {"scrape", with_page(R"("proxy_country": "us", "wait": 5)"), "proxy_country"},
      // Waiting needs a rendered page; a selector to wait for is reported as "wait".
      {"scrape", with_page(R"("wait": 0)"), "wait"},
      {"scrape", with_page(R"("wait": false)"), "wait"},
      {"scrape", with_page(R"("wait": "")"), "wait"},
      {"scrape", with_page(R"("wait": null)"), "ok"},
      {"scrape", with_page(R"("wait": 2000, "js_render": true)"), "ok"},
      {"scrape", with_page(R"("wait_for": ".content")"), "wait"},
      {"scrape", with_page(R"("wait_for": ".content", "js_render": " true")"), "ok"},
      {"scrape", with_page(R"("wait_for": " ")"), "ok"},
      // page_data's lists: "*", or a comma list of known names.
      {"page_data", with_page(R"("outputs": "emails, phone_numbers")"), "ok"},
      {"page_data",
       with_page(R"("outputs": "emails,phone_numbers,links,headings,metadata,images,menus,hashtags,audios,videos,tables,favicon")"),
       "ok"},
      {"page_data", with_page(R"("outputs": " * ")"), "ok"},
      {"page_data", with_page(R"("outputs": "emails,")"), "outputs"},
      {"page_data", with_page(R"("outputs": "emails,,links")"), "outputs"},
      {"page_data", with_page(R"("outputs": "emails,*")"), "outputs"},
      {"page_data", with_page(R"("outputs": "Emails")"), "outputs"},
      {"page_data", with_page(R"("outputs": " ")"), "outputs"},
      {"page_data", with_page(""), "outputs"},
      {"page_data", with_page(R"("outputs": "emails", "wait": 1)"), "wait"},
      // extract_css: a non-empty object of non-blank names and selectors.
      {"extract_css", css_input(R"({"name": "h1", "price": ".price"})"), "ok"},
      {"extract_css", css_input("{}"), "css_extractor"},
      {"extract_css", css_input(R"(["h1"])"), "css_extractor"},
      {"extract_css", css_input(R"({"name": " "})"), "css_extractor"},
      {"extract_css", css_input(R"({" ": "h1"})"), "css_extractor"},
      {"extract_css", css_input(R"({"name": 1})"), "css_extractor"},
      {"extract_css", css_input("h1"), "css_extractor"},
      {"extract_css", css_input("  " + css_of_size(4000) + "  "), "ok"},
      {"extract_css", css_input(css_of_size(4001)), "css_extractor"},
      {"extract_css", with_page(""), "css_extractor"},
      // Each method's own input is looked at only by that method.
      {"scrape", with_page(R"("outputs": "nothing", "css_extractor": "{}")"), "ok"},
  };
  const kit::ProviderIntegration& zenrows = builtin_provider("zenrows");
  for (const Case& c : cases) {
    // The method is turned into a std::string first because a string_view cannot be joined to a
    // literal with +.
    SCOPED_TRACE(std::string(c.method) + " " + c.input);
    testing::expect_call(zenrows, c.method, c.input, c.expected);
  }
}

// Compares whole URLs as text, so the order of the parameters and their percent-encoding are part
// of what is checked, as is the absence of options that were not given.
TEST(Zenrows, RequestsSendTheCheckedInputsInTheQuery) {
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view url;
  };
  // In the first row the outer spaces go but the inner one becomes %20, " TRUE " is sent as true,
  // and the text "1500" as a plain number. The caller gave no selectors there: scrape adds its
  // own, which decode to {"title":"head > title","content":"body"}, the two names its answer is
  // later read by. In the second row adaptive is sent as mode=auto.
  const Case cases[] = {
      {"scrape", R"({"url": " https://www.example.com/a b ", "js_render": " TRUE ", "wait": "1500"})",
       "https://api.zenrows.com/v1/?url=https%3A%2F%2Fwww.example.com%2Fa%20b&js_render=true&wait=1500"
       "&css_extractor=%7B%22title%22%3A%22head%20%3E%20title%22%2C%22content%22%3A%22body%22%7D"},
      {"page_data", R"({"url": "https://www.example.com/", "adaptive": true, "proxy_country": " de ", "outputs": "*"})",
       "https://api.zenrows.com/v1/?url=https%3A%2F%2Fwww.example.com%2F&mode=auto&proxy_country=de&outputs=%2A"},
      {"extract_css", R"({"url": "https://www.example.com/", "premium_proxy": true, "css_extractor": "{\"n\":\"h1\"}"})",
       "https://api.zenrows.com/v1/?url=https%3A%2F%2Fwww.example.com%2F&premium_proxy=true"
       "&css_extractor=%7B%22n%22%3A%22h1%22%7D"},
  };
  const kit::ProviderIntegration& zenrows = builtin_provider("zenrows");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Kept in a local because the same built request is checked twice, for its URL and for its
    // body.
    auto request = zenrows.build_request(c.method, parse(c.input));
    EXPECT_EQ(url_outcome(request), c.url);
    // All inputs travel in the query, so a body appearing here would be a change in how the call
    // is made.
    EXPECT_EQ(body_outcome(request), "no body");
  }
}

TEST(Zenrows, ScrapeAnswerKeepsTheTrimmedTitleAndCutsTheContent) {
  // The two bytes of "é" are the page's 50,000th and 50,001st.
  const std::string split = std::string(49'999, 'a') + "é" + "tail";
  // Exactly at the limit, so nothing may be cut. The split text is 49,999 + 2 + 4 = 50,005 bytes;
  // a cut at 50,000 would halve its "é", so the result steps back to 49,999 bytes and the tail
  // goes as well.
  const std::string whole = std::string(50'000, 'b');
  struct Case {
    std::string answer;
    std::string expected;
  };
  // Title and content are treated unlike each other. The title loses its outer whitespace,
  // including the newline that \n stands for once parsed, and is left out when it is missing or
  // not text, though an empty one stays. Content keeps its spaces and is always written, as ""
  // when the answer has no usable text or is not an object.
  const Case cases[] = {
      {R"({"title": "  Contact us \n", "content": " Call us. "})", R"({"content":" Call us. ","title":"Contact us"})"},
      {R"({"content": "Only text"})", R"({"content":"Only text"})"},
      {R"({"title": 5, "content": ["no text"]})", R"({"content":""})"},
      {R"({"title": ""})", R"({"content":"","title":""})"},
      {R"("a page")", R"({"content":""})"},
      {R"({"content": ")" + split + R"("})", R"({"content":")" + std::string(49'999, 'a') + R"("})"},
      {R"({"content": ")" + whole + R"("})", R"({"content":")" + whole + R"("})"},
  };
  const kit::ProviderIntegration& zenrows = builtin_provider("zenrows");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 60));
    // The expected text has content before title even where the answer has them the other way
    // round, so the result is built anew, not copied through.
    EXPECT_EQ(outcome(zenrows.map_answer("scrape", 200, parse(c.answer))), c.expected);
  }
}

// Unlike scrape, these two operations wrap their result with the provider and operation names.
TEST(Zenrows, OtherAnswersAreMappedByTheDeclaredOutputs) {
  const kit::ProviderIntegration& zenrows = builtin_provider("zenrows");
  // The page's fields are the caller's own selector names, so the whole answer is nested under
  // data, where a name such as "provider" could not clash with the wrapper's.
  EXPECT_EQ(outcome(zenrows.map_answer("extract_css", 200, parse(R"({"name": "Widget"})"))),
            R"({"provider":"zenrows","operation":"extract_css","data":{"name":"Widget"}})");
  // Here known members are lifted to the top level beside the wrapper's; content is not among them
  // and is dropped.
  EXPECT_EQ(outcome(zenrows.map_answer("page_data", 200, parse(R"({"emails": ["a@example.com"], "content": "x"})"))),
            R"({"provider":"zenrows","operation":"page_data","emails":["a@example.com"]})");
}

}  // namespace
}  // namespace korvela::connectors

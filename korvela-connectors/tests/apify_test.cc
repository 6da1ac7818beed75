// apify through the registry: the maps search's term and place bounds, the website
// contacts body, and the bodies left to the declared fields.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/provider_outcomes.h"
#include "korvela-connectors/tests/test_json.h"

namespace korvela::connectors {
namespace {

using kit::testing::builtin_provider;
using testing::body_outcome;
using testing::parse;
using testing::url_outcome;

// A maps search input in Portland with more members.
std::string in_portland(std::string_view members) {
  // The comma is already in place, so members must hold at least one bare pair: `"max_places": 5`
  // gives {"location": "Portland", "max_places": 5}, while an empty view would leave a trailing
  // comma and broken JSON.
  return R"({"location": "Portland", )" + std::string(members) + "}";
}

TEST(Apify, MapsSearchBoundsItsTermsAndPlaces) {
  struct Case {
    // Owns its text because in_portland returns a temporary string; a view of it would dangle once
    // the table is built.
    std::string input;
    // "ok" for a call that passes, else the input field the first error names.
    std::string_view expected;
  };
  // Terms come as comma-separated text or as a list, and what counts is what is left after blanks
  // and non-texts are dropped: ["coffee", 2, null, "tea", "bakery"] has five entries but three
  // terms and passes, while four real terms fail and so does " , ", which leaves none. The place
  // count may be a whole number or its text, with outer spaces or a plus sign, up to 50. The last
  // two rows leave out location: 500 places is reported before the missing location, which shows
  // up only when the count is good.
  const Case cases[] = {
      {in_portland(R"("search_terms": "coffee, tea ,bakery", "max_places": 50)"), "ok"},
      {in_portland(R"("search_terms": "coffee, tea, bakery, bar", "max_places": 5)"), "search_terms"},
      {in_portland(R"("search_terms": ["coffee", " ", "tea"], "max_places": 5)"), "ok"},
      {in_portland(R"("search_terms": ["coffee", 2, null, "tea", "bakery"], "max_places": 5)"), "ok"},
      {in_portland(R"("search_terms": [1, 2], "max_places": 5)"), "search_terms"},
      {in_portland(R"("search_terms": [], "max_places": 5)"), "search_terms"},
      {in_portland(R"("search_terms": " , ", "max_places": 5)"), "search_terms"},
      {in_portland(R"("search_terms": {"a": "coffee"}, "max_places": 5)"), "search_terms"},
      {in_portland(R"("search_terms": null, "max_places": 5)"), "search_terms"},
      {in_portland(R"("max_places": 5)"), "search_terms"},
      {in_portland(R"("search_terms": "coffee", "max_places": 51)"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": 0)"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": -3)"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": " 20 ")"), "ok"},
      {in_portland(R"("search_terms": "coffee", "max_places": "+20")"), "ok"},
      {in_portland(R"("search_terms": "coffee", "max_places": 20.0)"), "ok"},
      {in_portland(R"("search_terms": "coffee", "max_places": 20.5)"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": "20.5")"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": "+")"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": "99999999999999999999")"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": true)"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": "  ")"), "max_places"},
      {in_portland(R"("search_terms": "coffee", "max_places": null)"), "max_places"},
      {in_portland(R"("search_terms": "coffee")"), "max_places"},
      // The declared fields are read once the hook has passed the call.
      {R"({"search_terms": "coffee", "max_places": 5})", "location"},
      {R"({"search_terms": "coffee", "max_places": 500})", "max_places"},
  };
  const kit::ProviderIntegration& apify = builtin_provider("apify");
  for (const Case& c : cases) {
    // Rows share one loop body, so the trace is what tells which input failed.
    SCOPED_TRACE(c.input);
    testing::expect_call(apify, "maps_search", c.input, c.expected);
  }
}

TEST(Apify, WebsiteContactsBodyBoundsTheRun) {
  struct Case {
    std::string_view input;
    // A body is stored only up to its trailing comma, because the rest is the same for the passing
    // rows.
    std::string_view expected;  // the body sent, or the first error
  };
  // Continues right after that comma and brings the closing brace of the whole body, so it is not
  // valid JSON alone.
  constexpr std::string_view kRest =
      R"("maxDepth":1,"sameDomain":true,"mergeContacts":true,"considerChildFrames":false,)"
      R"("proxyConfig":{"useApifyProxy":true}})";
  const Case cases[] = {
      {R"({"website": " example.com "})", R"({"startUrls":[{"url":"https://example.com"}],)"
                                          R"("maxRequestsPerStartUrl":5,"maxRequests":5,)"},
      {R"({"website": "http://example.com/about", "max_pages": null})",
       R"({"startUrls":[{"url":"http://example.com/about"}],"maxRequestsPerStartUrl":5,"maxRequests":5,)"},
      {R"({"website": "ftp://example.com", "max_pages": 20})",
       R"({"startUrls":[{"url":"ftp://example.com"}],"maxRequestsPerStartUrl":20,"maxRequests":20,)"},
      {R"({"website": "www.example.com/x://y", "max_pages": "1"})",
       R"({"startUrls":[{"url":"www.example.com/x://y"}],"maxRequestsPerStartUrl":1,"maxRequests":1,)"},
      {R"({"website": "example.com", "max_pages": 21})", "max_pages"},
      {R"({"website": "example.com", "max_pages": 0})", "max_pages"},
      {R"({"website": "example.com", "max_pages": "five"})", "max_pages"},
      {R"({"website": "example .com"})", "website"},
      {R"({"website": "example.com/\tx"})", "website"},
      {"{\"website\": \"example.com/\u00a0x\"}", "website"},
      {R"({"website": "  "})", "website"},
      {R"({"website": 5})", "website"},
      {R"({"max_pages": 3})", "website"},
      {R"({"website": "example .com", "max_pages": 21})", "website"},
  };
  const kit::ProviderIntegration& apify = builtin_provider("apify");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Bodies open with a brace and field names do not, so the first character tells the two kinds
    // of row apart.
    const bool passes = c.expected.starts_with('{');
    testing::expect_call_body(apify, "website_contacts", c.input,
                              passes ? std::string(c.expected) + std::string(kRest) : std::string(c.expected));
  }
}

TEST(Apify, OtherBodiesComeFromTheDeclaredFields) {
  const kit::ProviderIntegration& apify = builtin_provider("apify");
  // The input shows three conversions at once: the terms split into a trimmed array, the location
  // loses its outer spaces, and the text "20" becomes a number.
  auto maps = apify.build_request(
      "maps_search", parse(R"({"search_terms": "coffee, tea", "location": " Portland ", "max_places": "20"})"));
  EXPECT_EQ(body_outcome(maps),
            R"({"searchStringsArray":["coffee","tea"],"locationQuery":"Portland","maxCrawledPlacesPerSearch":20})");
  auto profile = apify.build_request("linkedin_profile", parse(R"({"linkedin_url": "https://www.linkedin.com/in/x"})"));
  // The json delimiter is needed because the body contains a closing parenthesis followed by a
  // quote, which would end a plain raw string early.
  EXPECT_EQ(body_outcome(profile),
            R"json({"urls":["https://www.linkedin.com/in/x"],"profileScraperMode":"Profile details no email ($4 per 1k)"})json");
  // Checked on the same built request as the body, since the run options travel in the query
  // string and not in the JSON.
  EXPECT_EQ(url_outcome(profile),
            "https://api.apify.com/v2/acts/harvestapi~linkedin-profile-scraper/run-sync-get-dataset-items"
            "?timeout=240&restartOnError=false");
}

}  // namespace
}  // namespace korvela::connectors

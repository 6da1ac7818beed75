// exa through the registry, as a caller reaches it: the bounded bodies of its
// three methods and the shaped results of their answers.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/exa/mod.h"
#include "korvela-connectors/tests/provider_cases.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using platform::json::Value;
using platform::json::write_compact;
using testing::built_body;
using testing::error_text;
using testing::expect_answers;
using testing::expect_bodies;
using testing::mapped_answer;
using testing::parse;
using testing::TextCase;

// Returns a reference to the provider looked up by name, so the cases run through the provider's
// own interface. The unserved-method test below calls the module's functions directly instead.
const kit::ProviderIntegration& exa_provider() { return kit::testing::builtin_provider("exa"); }

// Gives the request body as compact JSON text or, when an input is refused, the error's text,
// which is the name of that input. Both outcomes are strings, so one comparison covers them: a too
// long page address yields the bare word "url".
std::string body_of(std::string_view method, const Value& input) { return built_body(exa_provider(), method, input); }

// The third text of a case is the whole expected outcome: a JSON body if it starts with a brace,
// otherwise the name of the refused input. Bodies are written out in full, so a change in member
// order, in spacing or in the spelling of a number such as 1.50 shows up as a difference.
TEST(ExaRequests, AnswerBodies) {
  // Texts are trimmed first, and an optional input that is null or blank after trimming is left
  // out of the body. Model names match by exact case, so "EXA" is refused. A location must be two
  // ASCII letters and is sent in upper case: " de " becomes "DE", while "usa" fails on length,
  // "u1" on its digit and two accented letters for not being ASCII. A wrong "schema" is an error
  // even beside a usable "outputSchema"; there is no falling back.
  const TextCase cases[] = {
      {"answer", R"({"query": "  Who founded it?  "})", R"({"query":"Who founded it?"})"},
      // Every member in its fixed place, whatever the input's order.
      {"answer",
       R"({"schema": {"type": "object"}, "userLocation": " de ", "systemPrompt": " Be brief. ", "model": " exa-pro ",
           "query": "q"})",
       R"({"query":"q","model":"exa-pro","systemPrompt":"Be brief.","userLocation":"DE","outputSchema":{"type":"object"}})"},
      {"answer", R"({"query": "q", "model": "exa-research", "systemPrompt": null, "userLocation": ""})",
       R"({"query":"q","model":"exa-research"})"},
      {"answer", R"({"query": "q", "model": "  "})", R"({"query":"q"})"},
      {"answer", R"({"query": "q", "model": "EXA"})", "model"},
      {"answer", R"({"query": "q", "model": "exa-mini"})", "model"},
      {"answer", R"({"query": "q", "model": ["exa"]})", "model"},
      {"answer", R"({"query": "q", "systemPrompt": 5})", "systemPrompt"},
      {"answer", R"({"query": "q", "userLocation": "usa"})", "userLocation"},
      {"answer", R"({"query": "q", "userLocation": "u1"})", "userLocation"},
      {"answer", R"({"query": "q", "userLocation": "\u00e9\u00e9"})", "userLocation"},
      {"answer", R"({"query": "q", "userLocation": 49})", "userLocation"},
      // The schema: "schema" unless it is null, else "outputSchema"; an object or a
      // text holding one.
      {"answer", R"({"query": "q", "schema": " {\"type\": \"object\", \"n\": 1.50} "})",
       R"({"query":"q","outputSchema":{"type":"object","n":1.50}})"},
      {"answer", R"({"query": "q", "schema": null, "outputSchema": {"type": "object"}})",
       R"({"query":"q","outputSchema":{"type":"object"}})"},
      {"answer", R"({"query": "q", "outputSchema": "{}", "schema": {"a": 1}})", R"({"query":"q","outputSchema":{"a":1}})"},
      {"answer", R"({"query": "q", "schema": "  "})", R"({"query":"q"})"},
      {"answer", R"({"query": "q", "schema": [{"type": "object"}]})", "schema"},
      {"answer", R"({"query": "q", "schema": "[1]"})", "schema"},
      {"answer", R"({"query": "q", "schema": "{\"type\": "})", "schema"},
      {"answer", R"({"query": "q", "schema": true, "outputSchema": {}})", "schema"},
      {"answer", R"({"query": "q", "outputSchema": "\"object\""})", "outputSchema"},
      // The first input at fault is named.
      {"answer", R"({"model": "bad", "query": "  "})", "query"},
      {"answer", R"({"query": "q", "schema": 1, "model": "bad"})", "model"},
      {"answer", R"(["query"])", "query"},
  };
  expect_bodies(exa_provider(), cases);
}

TEST(ExaRequests, ContentsBodies) {
  // Numbers may come as integers or as texts with outer spaces or a plus sign, but a fraction or
  // an exponent is refused even for a whole value, as with 20.0 and 2e4. Too large a maxCharacters
  // or subpages is lowered to its limit, 50000 or 10, whereas maxAgeHours outside -1 to 720 is an
  // error. The largest signed 64-bit integer is still read and lowered to 50000; one more is
  // refused. A subpageTarget text splits at commas and line feeds, and blank pieces drop out.
  const TextCase cases[] = {
      {"contents", R"({"url": " example.com "})", R"({"urls":["https://example.com"],"text":{"maxCharacters":20000}})"},
      {"contents",
       R"({"maxAgeHours": -1, "subpageTarget": "pricing, about\nteam,,", "subpages": 0, "summaryQuery": " What? ",
           "maxCharacters": "  300 ", "url": "http://shop.example.com:8080/a?b=1#c"})",
       R"({"urls":["http://shop.example.com:8080/a?b=1#c"],"text":{"maxCharacters":300},"summary":{"query":"What?"},)"
       R"("subpages":0,"subpageTarget":["pricing","about","team"],"maxAgeHours":-1})"},
      {"contents", R"({"url": "a.example", "maxCharacters": 80000, "subpages": 15, "maxAgeHours": 720})",
       R"({"urls":["https://a.example"],"text":{"maxCharacters":50000},"subpages":10,"maxAgeHours":720})"},
      {"contents", R"({"url": "a.example", "maxCharacters": 9223372036854775807, "subpages": "+3"})",
       R"({"urls":["https://a.example"],"text":{"maxCharacters":50000},"subpages":3})"},
      {"contents", R"({"url": "a.example", "maxCharacters": null, "summaryQuery": "", "subpageTarget": [" ", ""]})",
       R"({"urls":["https://a.example"],"text":{"maxCharacters":20000}})"},
      // Page addresses: http(s), a host of letters, digits, "-", "." and ":" with a dot.
      {"contents", R"({"url": "https://a-b.example.co.uk./x"})",
       R"({"urls":["https://a-b.example.co.uk./x"],"text":{"maxCharacters":20000}})"},
      {"contents", R"({"url": "ftp://example.com"})", "url"},
      {"contents", R"({"url": "HTTPS://example.com"})", "url"},
      {"contents", R"({"url": "example.com/a://b"})", "url"},
      {"contents", R"({"url": "localhost:8080"})", "url"},
      {"contents", R"({"url": "https://user@example.com"})", "url"},
      {"contents", R"({"url": "https://exa_mple.com"})", "url"},
      {"contents", R"({"url": "https://example.com\\@10.0.0.1/"})", "url"},
      {"contents", R"({"url": "https://ex%61mple.com"})", "url"},
      {"contents", R"({"url": "https://\u00e9xample.com"})", "url"},
      {"contents", R"({"url": "https://example.com/a b"})", "url"},
      {"contents", R"({"url": "https://example.com/a\u3000b"})", "url"},
      {"contents", R"({"url": "https://example.com/a\u0085b"})", "url"},
      {"contents", R"({"url": "https://example.com/\u0007"})", "url"},
      {"contents", R"({"url": "https://example.com/\u009f"})", "url"},
      {"contents", R"({"url": "   "})", "url"},
      {"contents", R"({"url": ["https://example.com"]})", "url"},
      {"contents", R"({"url": "a.example", "maxCharacters": 0})", "maxCharacters"},
      {"contents", R"({"url": "a.example", "maxCharacters": 20.0})", "maxCharacters"},
      {"contents", R"({"url": "a.example", "maxCharacters": 2e4})", "maxCharacters"},
      {"contents", R"({"url": "a.example", "maxCharacters": "20 000"})", "maxCharacters"},
      {"contents", R"({"url": "a.example", "maxCharacters": 9223372036854775808})", "maxCharacters"},
      {"contents", R"({"url": "a.example", "maxCharacters": true})", "maxCharacters"},
      {"contents", R"({"url": "a.example", "summaryQuery": {"q": 1}})", "summaryQuery"},
      {"contents", R"({"url": "a.example", "subpages": -1})", "subpages"},
      {"contents", R"({"url": "a.example", "subpageTarget": ["pricing", 2]})", "subpageTarget"},
      {"contents", R"({"url": "a.example", "subpageTarget": {"a": "b"}})", "subpageTarget"},
      {"contents", R"({"url": "a.example", "maxAgeHours": 721})", "maxAgeHours"},
      {"contents", R"({"url": "a.example", "maxAgeHours": "-2"})", "maxAgeHours"},
      {"contents", R"({"url": "a.example", "maxAgeHours": -1.0})", "maxAgeHours"},
  };
  expect_bodies(exa_provider(), cases);
}

// An address over the bound is refused under its input's name and not shortened, since a cut
// address would point to another page. The url of an answer is treated differently: there the text
// is cut at the same 2048 bytes.
TEST(ExaRequests, PageAddressesAreAtMost2048Bytes) {
  const std::string prefix = "https://example.com/";
  for (std::size_t size : {2048u, 2049u}) {
    SCOPED_TRACE(size);
    const std::string url = prefix + std::string(size - prefix.size(), 'p');
    platform::json::Object input;
    input.append_new("url", Value(url));
    const std::string body = body_of("contents", Value(std::move(input)));
    // The accepted address must come back whole, beside the default text limit of 20000 that is
    // sent when maxCharacters is absent.
    if (size == 2048) {
      EXPECT_EQ(body, R"({"urls":[")" + url + R"("],"text":{"maxCharacters":20000}})");
    } else {
      EXPECT_EQ(body, "url");
    }
  }
}

// The result count is sent even when the input omits it, as 10, and a larger one is lowered to
// 100, so 250 becomes 100. Zero, negative and fractional counts are refused. Moderation takes a
// boolean or the words true and false in any case; false is sent as a member of its own, while a
// blank text leaves the member out.
TEST(ExaRequests, SearchBodies) {
  // A domain text is split at commas and line feeds, but the items of a list are just trimmed:
  // "b.example,c.example" inside a list stays one item, and a repeated domain is kept twice. A
  // null input counts as absent, yet a null inside a list is an error. Dates need to be texts and
  // are not checked further, so "not a date" passes. With both type and numResults wrong, type is
  // the one named.
  const TextCase cases[] = {
      {"search", R"({"query": " vector databases "})", R"({"query":"vector databases","numResults":10})"},
      {"search",
       R"({"moderation": "TRUE", "userLocation": "us", "objective": " compare ", "category": " company ",
           "endPublishedDate": " not a date ", "startPublishedDate": "2026-01-01T00:00:00.000Z",
           "excludeDomains": ["c.example"], "includeDomains": "a.example,\nb.example", "numResults": " 25 ",
           "type": " lite ", "query": "q"})",
       R"({"query":"q","type":"lite","numResults":25,"includeDomains":["a.example","b.example"],)"
       R"("excludeDomains":["c.example"],"startPublishedDate":"2026-01-01T00:00:00.000Z",)"
       R"("endPublishedDate":"not a date","category":"company","objective":"compare","userLocation":"US",)"
       R"("moderation":true})"},
      {"search", R"({"query": "q", "numResults": 250, "moderation": false, "type": "instant"})",
       R"({"query":"q","type":"instant","numResults":100,"moderation":false})"},
      {"search", R"({"query": "q", "numResults": 1, "moderation": " ", "type": null, "category": ""})",
       R"({"query":"q","numResults":1})"},
      {"search", R"({"query": "q", "includeDomains": ["a.example", " a.example ", "b.example,c.example"]})",
       R"({"query":"q","numResults":10,"includeDomains":["a.example","a.example","b.example,c.example"]})"},
      {"search", R"({"query": "q", "moderation": " False "})", R"({"query":"q","numResults":10,"moderation":false})"},
      {"search", R"({"query": "q", "numResults": 0})", "numResults"},
      {"search", R"({"query": "q", "numResults": 25.0})", "numResults"},
      {"search", R"({"query": "q", "numResults": "-5"})", "numResults"},
      {"search", R"({"query": "q", "numResults": [25]})", "numResults"},
      {"search", R"({"query": "q", "type": "FAST"})", "type"},
      {"search", R"({"query": "q", "type": "neural"})", "type"},
      {"search", R"({"query": "q", "includeDomains": ["a.example", 3]})", "includeDomains"},
      {"search", R"({"query": "q", "includeDomains": [null]})", "includeDomains"},
      {"search", R"({"query": "q", "excludeDomains": 3})", "excludeDomains"},
      {"search", R"({"query": "q", "startPublishedDate": 2026})", "startPublishedDate"},
      {"search", R"({"query": "q", "endPublishedDate": false})", "endPublishedDate"},
      {"search", R"({"query": "q", "category": ["news"]})", "category"},
      {"search", R"({"query": "q", "objective": {}})", "objective"},
      {"search", R"({"query": "q", "userLocation": "u"})", "userLocation"},
      {"search", R"({"query": "q", "moderation": "yes"})", "moderation"},
      {"search", R"({"query": "q", "moderation": 1})", "moderation"},
      {"search", R"({"query": "q", "type": "bad", "numResults": 0})", "type"},
      {"search", R"({"query": 5})", "query"},
  };
  expect_bodies(exa_provider(), cases);
}

// A domain list input as a JSON text: `count` items, the one at `blank` (when
// within the list) only white space.
std::string domains_input(std::string_view key, std::size_t count, std::size_t blank, std::size_t item_bytes) {
  // With count 3, blank 1 and item_bytes 2 the list becomes ["dd","  ","dd"]. A blank index at or
  // past the count matches no item, which gives a list without blanks.
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += ",";
    // The items are identical on purpose of the count: 1200 of them are expected back, so the test
    // would also fail if repeated items were merged.
    list += i == blank ? "\"  \"" : "\"" + std::string(item_bytes, 'd') + "\"";
  }
  // The query makes the text a complete search input. A contents input needs a url as well, which
  // the caller has to add.
  return R"({"query": "q", ")" + std::string(key) + R"(": )" + list + "]}";
}

// The bounds apply to what is left after blank items are dropped: 1200 domains or 100 subpage
// targets, and 2048 bytes for one item. So 1201 domains with a blank at index 600 pass as 1200,
// while 1201 filled ones are refused whole and not cut to the limit.
TEST(ExaRequests, ListsAreBoundedByTheirItems) {
  struct Case {
    std::string_view method;
    std::string_view key;
    std::size_t count;
    std::size_t blank;
    std::size_t item_bytes;
    std::string_view outcome;  // "ok" or the error
  };
  // Larger than any count in the table, so no item is blank and the kept count below equals the
  // full count. A new case with a longer list would need a larger value here.
  constexpr std::size_t kNone = 100000;
  const Case cases[] = {
      {"search", "includeDomains", 1200, kNone, 5, "ok"},
      {"search", "includeDomains", 1201, kNone, 5, "includeDomains"},
      {"search", "excludeDomains", 1201, 600, 5, "ok"},
      {"search", "excludeDomains", 1, kNone, 2048, "ok"},
      {"search", "excludeDomains", 1, kNone, 2049, "excludeDomains"},
      {"contents", "subpageTarget", 100, kNone, 5, "ok"},
      {"contents", "subpageTarget", 101, kNone, 5, "subpageTarget"},
      {"contents", "subpageTarget", 101, 0, 5, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.count) + " of " + std::to_string(c.item_bytes));
    Value input = parse(domains_input(c.key, c.count, c.blank, c.item_bytes));
    // The generated text has a query but no url, and without one a contents request would be
    // refused for "url" before the list bound could be seen. The query stays in the input and does
    // not disturb the request.
    if (c.method == "contents") input.if_object()->set("url", Value("a.example"));
    const std::string body = body_of(c.method, input);
    // A refusal gives the bare input name, which is not JSON, so the loop moves on before the body
    // is parsed.
    if (c.outcome != "ok") {
      EXPECT_EQ(body, c.outcome);
      continue;
    }
    // The parsed body is held in a local because the lookup below returns a pointer into it.
    const Value sent = parse(body);
    // One item fewer is expected when the blank index lies inside the list: 1201 with blank 600
    // gives 1200, and 101 with blank 0 gives 100.
    const std::size_t kept = c.blank < c.count ? c.count - 1 : c.count;
    EXPECT_EQ(sent.get(c.key)->if_array()->size(), kept);
  }
  // A text splits the same way and meets the same bound.
  std::string many;
  // The trailing comma leaves an empty piece at the end, which is dropped. That makes 101 real
  // items, one over the bound of 100.
  for (int i = 0; i < 101; ++i) many += "t,";
  EXPECT_EQ(body_of("contents", parse(R"({"url": "a.example", "subpageTarget": ")" + many + R"("})")),
            "subpageTarget");
}

// Calls the module directly with a method name it does not know. Both functions must report the
// operation itself and not an input or the response.
TEST(ExaRequests, RefuseAMethodTheModuleDoesNotServe) {
  // The input would be complete for a search, so the method name is the one thing left to refuse.
  // The answer below is likewise well formed for a search.
  auto body = exa::request_body("find_similar", parse(R"({"query": "q"})"));
  // Stops the test here on an unexpected success, as the next line reads an error that would not
  // exist.
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(error_text(body.error()), "exa operation");
  auto result = exa::answer("find_similar", parse(R"({"results": []})"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(error_text(result.error()), "exa operation");
}

std::string mapped(std::string_view method, const Value& answer) { return mapped_answer(exa_provider(), method, answer); }

// The answer may be a text, even an empty one, or an object, which passes through with its numbers
// as spelled. Null, a number, a list or a missing member is an error. The citations are treated
// more leniently: if they are no list, the sources are simply empty.
TEST(ExaAnswers, AnswersCarryTheirSources) {
  // Of the seven citations in the first case two survive. The first is trimmed and kept; the entry
  // without a url, the relative path, the upper-case scheme and the bare text are skipped; the
  // repeated address is dropped; the http one is kept. Sources stay in order of first appearance.
  const TextCase cases[] = {
      {"answer",
       R"({"requestId": "r1", "answer": "Founded in 1999.",
           "citations": [{"url": " https://a.example/about ", "title": "About"}, {"title": "no url"},
                         {"url": "/relative"}, {"url": "HTTPS://b.example"}, "https://c.example",
                         {"url": "https://a.example/about"}, {"url": "http://d.example"}]})",
       R"({"answer":"Founded in 1999.","sources":["https://a.example/about","http://d.example"]})"},
      {"answer", R"({"answer": {"founder": "Ann", "year": 1999.0}, "citations": "none"})",
       R"({"answer":{"founder":"Ann","year":1999.0},"sources":[]})"},
      {"answer", R"({"answer": ""})", R"({"answer":"","sources":[]})"},
      {"answer", R"({"answer": null, "citations": []})", "exa response"},
      {"answer", R"({"answer": 3})", "exa response"},
      {"answer", R"({"answer": ["a"]})", "exa response"},
      {"answer", R"({"citations": []})", "exa response"},
      {"answer", R"("Founded in 1999.")", "exa response"},
  };
  expect_answers(exa_provider(), cases);

  std::string twelve = R"({"answer": "a", "citations": [)";
  // Twelve different addresses, s0 to s11, so that dropping repeats cannot be what shortens the
  // list.
  for (int i = 0; i < 12; ++i) twelve += (i > 0 ? "," : "") + std::string(R"({"url": "https://s)") + std::to_string(i) + R"(.example"})";
  auto row = exa_provider().map_answer("answer", 200, parse(twelve + "]}"));
  ASSERT_TRUE(row.ok());
  // This reference points into the row, which therefore has to outlive the checks below.
  const platform::json::Array& sources = *row->get("sources")->if_array();
  // The size must be settled before the last element is read, since back() on an empty array is
  // undefined. The last one being s9 shows that the first ten are kept.
  ASSERT_EQ(sources.size(), 10u);
  EXPECT_EQ(*sources.back().if_string(), "https://s9.example");
}

TEST(ExaAnswers, SearchResultsKeepTheirShortFields) {
  // Each item keeps its place even if nothing in it is usable: the 7 becomes an empty object. A
  // field of the wrong kind is dropped without failing the answer, as with the author list and the
  // boolean url, but a null date is kept, and a score may be a number, spelled as received, or a
  // text. The id and the long text are left out. Results that are missing or not a list are an
  // error.
  const TextCase cases[] = {
      {"search",
       R"({"results": [{"id": "x", "score": 0.950, "author": ["Ann"], "publishedDate": null, "title": "T",
                        "url": "https://a.example", "text": "long"},
                       {"url": true, "title": {"t": 1}, "author": "Bob", "score": "high"}, 7]})",
       R"({"results":[{"url":"https://a.example","title":"T","publishedDate":null,"score":0.950},{"author":"Bob","score":"high"},{}]})"},
      {"search", R"({"results": []})", R"({"results":[]})"},
      {"search", R"({"results": {"url": "x"}})", "exa response"},
      {"search", R"({"data": []})", "exa response"},
      {"search", R"([])", "exa response"},
  };
  expect_answers(exa_provider(), cases);
}

// One page is returned, the first result, and once there is one the statuses are not consulted,
// even if they report an error. An answer is refused when neither "results" nor "statuses" is a
// list; if one of them is a list but yields neither page nor failure, the outcome is an empty
// object.
TEST(ExaAnswers, ContentsGiveThePageOrItsFailure) {
  // Fields of the wrong kind are dropped: a numeric title disappears, subpages that are no list
  // are left out, and an empty subpage list stays. A subpage that is no object becomes an empty
  // one, so positions are kept. A status must be exactly "error", which is why "ERROR" is passed
  // over. A failing status without a text as its tag gets CRAWL_UNKNOWN_ERROR, and its address is
  // given if the id is a text.
  const TextCase cases[] = {
      {"contents",
       R"({"results": [{"id": "i", "url": "https://a.example", "title": "A", "text": "body", "summary": "sum",
                        "image": "x", "subpages": [{"url": "https://a.example/p", "title": 3, "text": "t", "id": 1}, 5]},
                       {"url": "https://b.example"}],
           "statuses": [{"id": "https://a.example", "status": "error", "error": {"tag": "CRAWL_TIMEOUT"}}]})",
       R"({"url":"https://a.example","title":"A","text":"body","summary":"sum",)"
       R"("subpages":[{"url":"https://a.example/p","text":"t"},{}]})"},
      {"contents", R"({"results": [{"title": 5, "subpages": []}]})", R"({"subpages":[]})"},
      {"contents", R"({"results": [{"subpages": {"url": "x"}}]})", R"({})"},
      {"contents", R"({"results": ["https://a.example"]})", R"({})"},
      // No page: the first failing status names the address and the tag.
      {"contents",
       R"({"results": [], "statuses": [{"id": "https://a.example", "status": "success"},
                                       {"id": "https://b.example", "status": "error",
                                        "error": {"tag": "CRAWL_NOT_FOUND", "httpStatusCode": 404}},
                                       {"id": "https://c.example", "status": "error"}]})",
       R"({"url":"https://b.example","error_tag":"CRAWL_NOT_FOUND"})"},
      {"contents", R"({"statuses": ["error", {"status": "ERROR"}, {"status": "error", "id": 5}]})",
       R"({"error_tag":"CRAWL_UNKNOWN_ERROR"})"},
      {"contents", R"({"statuses": [{"status": "error", "id": "u", "error": {"tag": 404}}]})",
       R"({"url":"u","error_tag":"CRAWL_UNKNOWN_ERROR"})"},
      {"contents", R"({"results": "none", "statuses": [{"status": "success"}]})", R"({})"},
      {"contents", R"({"statuses": []})", R"({})"},
      {"contents", R"({"results": [], "statuses": {"status": "error"}})", R"({})"},
      {"contents", R"({"results": []})", R"({})"},
      {"contents", R"({"results": null, "statuses": "error"})", "exa response"},
      {"contents", R"({"requestId": "r"})", "exa response"},
      {"contents", R"({})", "exa response"},
      {"contents", R"([{"url": "https://a.example"}])", "exa response"},
  };
  expect_answers(exa_provider(), cases);
}

// A text of `bytes` bytes whose last character ends at `bytes`: ASCII, then one
// three-byte "€" at the end.
std::string text_ending_in_euro(std::size_t bytes) { return std::string(bytes - 3, 'a') + "\u20AC"; }

// The limits are in bytes: 60000 for a page's text, 8000 for its summary, 2048 for title and url,
// 64 for the tag. A cut inside a character would leave invalid UTF-8, so it moves back to where
// that character starts and the result can be up to two bytes shorter here.
TEST(ExaAnswers, KeptTextsAreCutOnCharacterBoundaries) {
  struct Case {
    std::string_view key;    // in the page, or "tag" in a failing status
    // Both texts are owned strings because the table builds them from temporaries, which a view
    // would outlive.
    std::string text;
    std::string kept;
  };
  // In the title case the three-byte character covers bytes 2047 to 2049, so a limit of 2048 falls
  // inside it and 2046 letters remain; the tail after it goes too. In the last tag case it covers
  // bytes 63 to 65, so the limit of 64 leaves 62.
  const Case cases[] = {
      {"text", std::string(70000, 'a'), std::string(60000, 'a')},
      {"text", std::string(60000, 'a'), std::string(60000, 'a')},
      // "€" over bytes 59,999 to 60,001 does not fit; the cut goes back before it.
      {"text", text_ending_in_euro(60001), std::string(59998, 'a')},
      {"text", text_ending_in_euro(60000), text_ending_in_euro(60000)},
      {"summary", std::string(8001, 's'), std::string(8000, 's')},
      {"title", text_ending_in_euro(2049) + "tail", std::string(2046, 'a')},
      {"url", std::string(2049, 'u'), std::string(2048, 'u')},
      {"tag", std::string(100, 'T'), std::string(64, 'T')},
      {"tag", text_ending_in_euro(65), std::string(62, 'a')},
  };
  for (const Case& c : cases) {
    // The trace names the field and its size, as the text itself can run to 70000 bytes.
    SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.text.size()));
    platform::json::Object entry;
    platform::json::Object answer;
    // A tag is read from a failing status, so this answer has no results at all; the other fields
    // go into a single page.
    if (c.key == "tag") {
      platform::json::Object error;
      error.append_new("tag", Value(c.text));
      entry.append_new("status", Value("error"));
      entry.append_new("error", Value(std::move(error)));
      answer.append_new("statuses", platform::json::Array{Value(std::move(entry))});
    } else {
      entry.append_new(std::string(c.key), Value(c.text));
      answer.append_new("results", platform::json::Array{Value(std::move(entry))});
    }
    auto row = exa_provider().map_answer("contents", 200, Value(std::move(answer)));
    ASSERT_TRUE(row.ok());
    // The tag comes back under another name, "error_tag", while the page fields keep theirs.
    const Value* kept = row->get(c.key == "tag" ? "error_tag" : c.key);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept->if_string(), c.kept);
  }

  // Search items and subpages cut alike.
  const std::string long_title(3000, 't');
  // 9000 bytes would fit in a page's own text, whose limit is 60000, so the cut to 8000 below
  // shows that subpages have a smaller one.
  const std::string long_text(9000, 'x');
  const Value search = parse(R"({"results": [{"title": ")" + long_title + R"("}]})");
  EXPECT_EQ(mapped("search", search), R"({"results":[{"title":")" + std::string(2048, 't') + R"("}]})");
  std::string subpages = R"({"results": [{"subpages": [)";
  // Twelve subpages go in and ten are expected out, so this one answer tests the limit on their
  // number as well as the limit on each text.
  for (int i = 0; i < 12; ++i) subpages += (i > 0 ? "," : "") + std::string(R"({"text": ")") + long_text + R"("})";
  auto page = exa_provider().map_answer("contents", 200, parse(subpages + "]}]}"));
  ASSERT_TRUE(page.ok());
  const platform::json::Array& kept = *page->get("subpages")->if_array();
  // The count is asserted first because front() on an empty array is undefined.
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept.front().get("text")->if_string()->size(), 8000u);
}

}  // namespace
}  // namespace korvela::connectors

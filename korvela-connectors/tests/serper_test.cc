// serper through the registry, as a caller reaches it: the bodies of its six
// methods, the pages of its list imports and the shape of its answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/src/serper/mod.h"
#include "korvela-connectors/tests/provider_cases.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using kit::PageState;
using kit::PagingKind;
using platform::json::Value;
using platform::json::write_compact;
using testing::error_text;
using testing::expect_answers;
using testing::expect_bodies;
using testing::mapped_answer;
using testing::parse;
using testing::TextCase;

// Hands the tests the registered provider, so that bodies, pages and answers are checked through
// build_request, next_page and map_answer, with the kit's own checks in front of the module. Two
// tests go past it and call the serper functions directly: the one for a method the module does
// not serve and the one for single review rows. The helpers here turn states, next pages and
// results into text, and a case then compares one string.
const kit::ProviderIntegration& serper_provider() { return kit::testing::builtin_provider("serper"); }

// Each case goes through both build_request and check_input, so a row that expects an error also
// proves that the two refuse the input alike. A body is compared as exact compact JSON: member
// order and the spelling of a number count, as in 1E+1, which must not come out as 10.
TEST(SerperRequests, BuildBodiesFromTheCallInput) {
  // An outcome that starts with a brace is the body sent; a bare word is the name of the required
  // text that was absent, blank or of another type. For example {"num": 10} has no query, so
  // "search" gives "q", and a placeId given as an array gives "placeId".
  const TextCase cases[] = {
      // The query is trimmed; optional texts go as given, a blank one stays out.
      {"search", R"({"q": "  coffee  roasters ", "gl": "  ", "hl": " en "})",
       R"({"q":"coffee  roasters","hl":" en "})"},
      // Numbers and texts go unchanged: no optional input but "limit" is ever changed.
      {"search", R"({"q": "x", "page": 0, "num": "10"})", R"({"q":"x","page":0,"num":"10"})"},
      {"search_row", R"({"q": "x", "num": 2.5, "page": 1E+1})", R"({"q":"x","page":1E+1,"num":2.5})"},
      // Whatever the type, a value is copied whole; null and keys of other methods stay out.
      {"search", R"({"q": "x", "gl": {"a": [1.50, true]}, "hl": null, "ll": "@1,2,3z", "limit": 9})",
       R"({"q":"x","gl":{"a":[1.50,true]}})"},
      // Members follow the method's order, not the input's.
      {"maps", R"({"hl": "nl", "gl": "nl", "ll": "@52.09,5.12,14z", "page": 2, "num": 5, "q": "bike repair"})",
       R"({"q":"bike repair","page":2,"ll":"@52.09,5.12,14z","gl":"nl","hl":"nl"})"},
      {"maps_row", R"({"q": "x", "ll": ""})", R"({"q":"x"})"},
      {"reviews", R"({"limit": 50, "hl": "de", "cid": "1028", "placeId": " ChIJ "})",
       R"({"placeId":"ChIJ","cid":"1028","hl":"de","limit":50})"},
      // "limit" is held at 500 when it is a whole number, in its place.
      {"reviews", R"({"placeId": "p", "limit": 1000, "hl": "en"})", R"({"placeId":"p","hl":"en","limit":500})"},
      {"reviews", R"({"placeId": "p", "limit": 500})", R"({"placeId":"p","limit":500})"},
      {"reviews", R"({"placeId": "p", "limit": 20.0})", R"({"placeId":"p","limit":20})"},
      {"reviews", R"({"placeId": "p", "limit": 1e3})", R"({"placeId":"p","limit":500})"},
      {"reviews", R"({"placeId": "p", "limit": -3})", R"({"placeId":"p","limit":-3})"},
      {"reviews", R"({"placeId": "p", "limit": 2.5})", R"({"placeId":"p","limit":2.5})"},
      {"reviews_row", R"({"placeId": "p", "limit": "30"})", R"({"placeId":"p","limit":"30"})"},
      // Past 2^53 no whole number is read, so nothing is held.
      {"reviews_row", R"({"placeId": "p", "limit": 99999999999999999999})",
       R"({"placeId":"p","limit":99999999999999999999})"},
      // The import sends its cursor, any text, as given; the row its own token input.
      {"reviews", R"({"placeId": "p", "cursor": "", "nextPageToken": "t"})", R"({"placeId":"p","nextPageToken":""})"},
      {"reviews", R"({"placeId": "p", "cursor": " CAES "})", R"({"placeId":"p","nextPageToken":" CAES "})"},
      {"reviews", R"({"placeId": "p", "cursor": 7})", R"({"placeId":"p"})"},
      {"reviews_row", R"({"placeId": "p", "limit": 20, "cursor": "c", "nextPageToken": " t "})",
       R"({"placeId":"p","limit":20,"nextPageToken":" t "})"},
      {"reviews_row", R"({"placeId": "p", "nextPageToken": "  "})", R"({"placeId":"p"})"},
      // Without the required text there is no body.
      {"search", R"({"num": 10})", "q"},
      {"search_row", R"({"q": "   "})", "q"},
      {"maps", R"({"q": 5})", "q"},
      {"maps_row", R"(null)", "q"},
      {"reviews", R"({"q": "x", "cid": "1028"})", "placeId"},
      {"reviews_row", R"({"placeId": ["p"]})", "placeId"},
  };
  expect_bodies(serper_provider(), cases);
}

// A "_row" method posts to the same path as its list method, so the two differ in body and in the
// mapping of the answer, not in the address.
TEST(SerperRequests, PostEachMethodToItsPathWithAJsonBody) {
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view url;
  };
  const Case cases[] = {
      {"search", R"({"q": "x"})", "https://google.serper.dev/search"},
      {"maps", R"({"q": "x"})", "https://google.serper.dev/maps"},
      {"reviews", R"({"placeId": "p"})", "https://google.serper.dev/reviews"},
      {"search_row", R"({"q": "x"})", "https://google.serper.dev/search"},
      {"maps_row", R"({"q": "x"})", "https://google.serper.dev/maps"},
      {"reviews_row", R"({"placeId": "p"})", "https://google.serper.dev/reviews"},
  };
  // The assertions in this loop end the whole test at the first failure, since the lines after
  // them read the request and its first header. The trace names the method that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method));
    auto request = serper_provider().build_request(c.method, parse(c.input));
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->url.view(), c.url);
    EXPECT_EQ(request->verb, model::Verb::post);
    // The exact count makes an additional header fail the test, and it must hold before the first
    // header is indexed.
    ASSERT_EQ(request->headers.size(), 1u);
    EXPECT_EQ(request->headers[0].name.view(), "Content-Type");
    EXPECT_EQ(request->headers[0].value.view(), "application/json");
  }
}

// The module is called without the provider in between, so that its own refusal is what is
// checked. The input has a valid query, which leaves the method name as the only reason to refuse.
TEST(SerperRequests, RefuseAMethodTheModuleDoesNotServe) {
  auto body = serper::request_body("images", parse(R"({"q": "x"})"));
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(error_text(body.error()), "serper operation");
  // For an unknown method the answer mapping reports by an empty optional, where request_body
  // gives an error.
  EXPECT_FALSE(serper::answer("images", parse(R"({"images": []})")).has_value());
}

// A state written as text: "page N", "cursor TEXT" or "offset N/L".
std::string state_text(const PageState& state) {
  // The text serves twice: as the expected outcome of a next page and as part of the trace of a
  // failing case. The offset form is read last with std::get, which throws if the variant ever
  // holds a further form, so a new form needs a branch here.
  if (const auto* page = std::get_if<PageState::Page>(&state.form)) return "page " + std::to_string(page->number);
  if (const auto* cursor = std::get_if<PageState::Cursor>(&state.form)) return "cursor " + cursor->text;
  const auto& offset = std::get<PageState::Offset>(state.form);
  return "offset " + std::to_string(offset.offset) + "/" + std::to_string(offset.limit);
}

// A next page as text: the state, "end" or "error".
std::string next_text(const platform::Result<kit::NextPage, catalog::IntegrationError>& next) {
  // The error is looked at first, because a failed result has no next page to read. A case can
  // then name "page 2", "end" or an error such as "list import page" in the same string field.
  if (!next.ok()) return error_text(next.error());
  if (std::holds_alternative<kit::ImportEnd>(*next)) return "end";
  return state_text(std::get<PageState>(*next));
}

// These three builders check nothing, so that a test can make states that next_page must refuse,
// such as page 0, a cursor with a leading space or an offset with limit 0.
PageState page(std::uint32_t number) { return {PageState::Page{number}}; }
PageState cursor(std::string text) { return {PageState::Cursor{std::move(text)}}; }
PageState offset(std::uint64_t at, std::uint32_t limit) { return {PageState::Offset{at, limit}}; }

// The answer and the next page are owned strings, not views as in TextCase, because some token
// cases are joined at run time and a view of such a temporary would dangle once the table is
// built.
struct PageCase {
  PagingKind kind;
  PageState state;
  std::string answer;
  std::string next;
};

void expect_pages(const PageCase& c) {
  // The paging kind has no text form here, so the trace shows its number, followed by the state
  // and the answer.
  SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + state_text(c.state) + " " + c.answer);
  EXPECT_EQ(next_text(serper_provider().next_page(c.kind, c.state, parse(c.answer))), c.next);
}

// A page search goes on by one page as long as the deciding list has an item. The step does not
// depend on how many items there are: page 7 with two places gives page 8.
TEST(SerperPaging, PageSearchesUntilAnEmptyList) {
  // The last rows test the top of the 32-bit page number. From 4294967294 one more page still
  // fits; from 4294967295 a filled list is refused because the next number would overflow, while
  // an empty list ends normally, as no next number is needed. Page 0 is refused even with an empty
  // list, which shows that the state comes before the answer.
  const PageCase cases[] = {
      {PagingKind::page, page(1), R"({"organic": [{"title": "a"}]})", "page 2"},
      {PagingKind::page, page(7), R"({"searchParameters": {}, "places": [1, 2]})", "page 8"},
      // The reviews list pages by number too when a page method answers with it.
      {PagingKind::page, page(3), R"({"reviews": [{}]})", "page 4"},
      {PagingKind::page, page(1), R"({"organic": []})", "end"},
      // The first list the answer holds decides, in the order organic, places, reviews.
      {PagingKind::page, page(1), R"({"places": [1], "organic": []})", "end"},
      {PagingKind::page, page(1), R"({"reviews": [1], "places": []})", "end"},
      {PagingKind::page, page(1), R"({"organic": null, "places": [1]})", "serper pagination response"},
      {PagingKind::page, page(1), R"({"organic": {"0": 1}})", "serper pagination response"},
      {PagingKind::page, page(1), R"({"searchParameters": {"page": 1}})", "serper pagination response"},
      {PagingKind::page, page(1), R"({})", "serper pagination response"},
      {PagingKind::page, page(1), R"([[1]])", "serper pagination response"},
      {PagingKind::page, page(1), R"(null)", "serper pagination response"},
      // The state is checked before the answer is read.
      {PagingKind::page, page(0), R"({"organic": [1]})", "list import page"},
      {PagingKind::page, page(0), R"({"organic": []})", "list import page"},
      {PagingKind::page, cursor("abc"), R"({"organic": [1]})", "serper page token"},
      {PagingKind::page, offset(0, 10), R"({"organic": []})", "serper page token"},
      {PagingKind::page, page(4294967294u), R"({"organic": [1]})", "page 4294967295"},
      {PagingKind::page, page(4294967295u), R"({"organic": [1]})", "serper page token"},
      {PagingKind::page, page(4294967295u), R"({"organic": []})", "end"},
  };
  for (const PageCase& c : cases) expect_pages(c);
}

// The order of checks shows in the outcomes: first the state, then the reviews, then the token. An
// empty review list therefore ends the import even when a token comes with it, and a bad state
// gives its own error even when the answer is unusable too.
TEST(SerperPaging, FollowReviewTokensUntilNoneIsLeft) {
  // One character over the longest token that is accepted, so this one must give an error and not
  // an end, which would stop the import without a sign.
  const std::string long_token(1025, 'k');
  // Its case puts a space on either side, 1026 characters in the answer. It passes because the
  // token is trimmed before its length is measured.
  const std::string longest_token(1024, 'k');
  const PageCase cases[] = {
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": "  CAES  "})", "cursor CAES"},
      {PagingKind::cursor, cursor("CAES"), R"({"reviews": [{}], "nextPageToken": "CAET"})", "cursor CAET"},
      // Any valid state stands for where the import is.
      {PagingKind::cursor, offset(20, 10), R"({"reviews": [{}], "nextPageToken": "t"})", "cursor t"},
      {PagingKind::cursor, page(5), R"({"reviews": [{}], "nextPageToken": "t"})", "cursor t"},
      {PagingKind::cursor, page(1), R"({"reviews": [], "nextPageToken": "t"})", "end"},
      {PagingKind::cursor, page(1), R"({"reviews": [{}]})", "end"},
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": null})", "end"},
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": 17})", "end"},
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": " \u3000 "})", "end"},
      // No reviews at all ends the import; a reviews member that is no list does not.
      {PagingKind::cursor, page(1), R"({"searchParameters": {}, "nextPageToken": "t"})", "end"},
      {PagingKind::cursor, page(1), R"({"reviews": {}, "nextPageToken": "t"})", "serper pagination response"},
      {PagingKind::cursor, page(1), R"({"reviews": null})", "serper pagination response"},
      {PagingKind::cursor, page(1), R"({})", "serper pagination response"},
      {PagingKind::cursor, page(1), R"([{"reviews": []}])", "serper pagination response"},
      {PagingKind::cursor, page(1), R"("reviews")", "serper pagination response"},
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": " )" + longest_token + R"( "})",
       "cursor " + longest_token},
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": ")" + long_token + R"("})",
       "list import cursor"},
      {PagingKind::cursor, page(1), R"({"reviews": [{}], "nextPageToken": "a\tb"})", "list import cursor"},
      // The state is checked first, whatever the answer.
      {PagingKind::cursor, cursor(" CAES"), R"({"reviews": [{}], "nextPageToken": "t"})", "list import cursor"},
      {PagingKind::cursor, page(0), R"({})", "list import page"},
      {PagingKind::cursor, offset(0, 0), R"({"reviews": []})", "list import offset"},
  };
  for (const PageCase& c : cases) expect_pages(c);
}

// The kind is judged before the state: offset 0 with limit 0 gives the paging model error here,
// while under cursor paging the same state gives "list import offset".
TEST(SerperPaging, RefusesOffsetsAndEndsWithoutPaging) {
  // The last case pairs an invalid page with an organic member that is no list; under page paging
  // it would be refused, so "end" shows that neither was looked at.
  const PageCase cases[] = {
      {PagingKind::offset, page(1), R"({"organic": [1]})", "serper pagination model"},
      {PagingKind::offset, offset(0, 0), R"({})", "serper pagination model"},
      // The per-row methods do not page: next_page ends before asking the module.
      {PagingKind::none, page(0), R"({"organic": {}})", "end"},
  };
  for (const PageCase& c : cases) expect_pages(c);
}

// Gives the row as compact JSON, or the error text, for an answer with status 200.
std::string mapped(std::string_view method, std::string_view answer) {
  return mapped_answer(serper_provider(), method, parse(answer));
}

// The list is copied under its own key whatever its type, so null or a text comes through, and a
// number keeps its spelling, as 1.0 does. A missing list leaves search and maps without the key,
// while reviews then gets an empty array.
TEST(SerperAnswers, ListImportsKeepTheirLists) {
  // In the reviews case three entries give three rows: "text" stands in for a missing snippet, the
  // user's name wins over "author", "likes" is dropped, and the text "odd" becomes an empty
  // object, so the rows still match the entries by position.
  const TextCase cases[] = {
      {"search", R"({"searchParameters": {"q": "x"}, "organic": [{"title": "a", "position": 1.0}], "places": []})",
       R"({"provider":"serper","operation":"search","organic":[{"title":"a","position":1.0}]})"},
      {"search", R"({"organic": null})", R"({"provider":"serper","operation":"search","organic":null})"},
      {"search", R"({"places": [1]})", R"({"provider":"serper","operation":"search"})"},
      {"maps", R"({"places": "none"})", R"({"provider":"serper","operation":"maps","places":"none"})"},
      {"maps", R"([1])", R"({"provider":"serper","operation":"maps"})"},
      // Every review becomes a row, without "date"; the token goes as it stands.
      {"reviews",
       R"({"reviews": [{"rating": 5, "snippet": "Great", "text": "Great!", "isoDate": "2026-01-02", "date": "a week ago",
                        "user": {"name": "Ann"}, "author": "A."},
                       {"text": "Fine", "author": "Bob", "likes": 3}, "odd"],
           "nextPageToken": 12})",
       R"({"provider":"serper","operation":"reviews","reviews":[{"rating":5,"snippet":"Great","isoDate":"2026-01-02",)"
       R"("author":"Ann"},{"snippet":"Fine","author":"Bob"},{}],"nextPageToken":12})"},
      {"reviews", R"({"reviews": {"a": 1}})", R"({"provider":"serper","operation":"reviews","reviews":{"a":1}})"},
      {"reviews", R"({"nextPageToken": null})",
       R"({"provider":"serper","operation":"reviews","reviews":[],"nextPageToken":null})"},
      {"reviews", R"("text")", R"({"provider":"serper","operation":"reviews","reviews":[]})"},
  };
  expect_answers(serper_provider(), cases);
}

// Presence decides, not content: a snippet that is null still wins over "text", and a user whose
// name is null still wins over "author". A user without a name, or one that is no object, falls
// back to "author", which is copied whatever its type.
TEST(SerperAnswers, ReviewRowsTakeTheFirstSourceThatIsThere) {
  struct Case {
    std::string_view review;
    std::string_view row;
  };
  // The rows also fix the member order, rating, snippet, isoDate and author, independent of the
  // review's own order. "date" is not taken here; the per-row method adds it to its rows.
  const Case cases[] = {
      {R"({"snippet": "s", "text": "t"})", R"({"snippet":"s"})"},
      {R"({"text": "t"})", R"({"snippet":"t"})"},
      // A null is a value: it is copied and stops the fallback.
      {R"({"rating": null, "snippet": null, "text": "t", "isoDate": null})", R"({"rating":null,"snippet":null,"isoDate":null})"},
      {R"({"user": {"name": "Ann"}, "author": "A."})", R"({"author":"Ann"})"},
      {R"({"user": {"name": null}, "author": "A."})", R"({"author":null})"},
      {R"({"user": {"id": 4}, "author": "A."})", R"({"author":"A."})"},
      {R"({"user": "Ann", "author": {"n": 1}})", R"({"author":{"n":1}})"},
      {R"({"isoDate": "2026", "rating": 4.5, "date": "today"})", R"({"rating":4.5,"isoDate":"2026"})"},
      {R"([{"rating": 5}])", R"({})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.review));
    EXPECT_EQ(write_compact(Value(serper::review_row(parse(c.review)))), c.row);
  }
}

// Fields of the first result are set beside the list in a fixed order, ahead of next_page, so that
// a row can use them without opening the list. The list still holds that result whole.
TEST(SerperAnswers, RowSearchesLiftTheTopResult) {
  // A null field of the top result is not lifted, unlike in review rows: the null title stays in
  // the list only. Fields such as "position" and "cid" are not lifted either. The next page is 3 +
  // 1 = 4 where the answer names page 3, and 2 where it names none. An empty or unusable list
  // gives no next_page, which tells the caller to stop.
  const TextCase cases[] = {
      {"search_row",
       R"({"searchParameters": {"page": 3}, "organic": [{"title": null, "link": "https://a.example", "snippet": "s",
                                                          "position": 1}, {"title": "b"}]})",
       R"({"provider":"serper","operation":"search_row","link":"https://a.example","snippet":"s","next_page":4,)"
       R"("organic":[{"title":null,"link":"https://a.example","snippet":"s","position":1},{"title":"b"}]})"},
      {"maps_row",
       R"({"places": [{"website": "https://b.example", "rating": 4.50, "ratingCount": 12, "placeId": "P",
                       "cid": "9", "title": "B", "address": "1 Road", "phoneNumber": "+1"}]})",
       R"({"provider":"serper","operation":"maps_row","title":"B","address":"1 Road","phoneNumber":"+1",)"
       R"("website":"https://b.example","rating":4.50,"ratingCount":12,"placeId":"P","next_page":2,)"
       R"("places":[{"website":"https://b.example","rating":4.50,"ratingCount":12,"placeId":"P","cid":"9",)"
       R"("title":"B","address":"1 Road","phoneNumber":"+1"}]})"},
      // A top result that is no object lifts nothing, yet the row pages on.
      {"search_row", R"({"organic": ["a", {"title": "b"}]})",
       R"({"provider":"serper","operation":"search_row","next_page":2,"organic":["a",{"title":"b"}]})"},
      // No results: the empty list alone.
      {"search_row", R"({"searchParameters": {"page": 3}, "organic": []})",
       R"({"provider":"serper","operation":"search_row","organic":[]})"},
      {"search_row", R"({"organic": {"title": "a"}})", R"({"provider":"serper","operation":"search_row","organic":[]})"},
      {"maps_row", R"({"organic": [{"title": "a"}]})", R"({"provider":"serper","operation":"maps_row","places":[]})"},
      {"maps_row", R"(null)", R"({"provider":"serper","operation":"maps_row","places":[]})"},
  };
  expect_answers(serper_provider(), cases);
}

// Only a page written as a plain unsigned integer of at most 64 bits is read; anything else counts
// as page 1 and gives 2. So 3.0 gives 2, although a "limit" of 20.0 is accepted as whole in a
// request.
TEST(SerperAnswers, NextPageFollowsTheAnswersOwnPage) {
  struct Case {
    std::string_view parameters;
    std::string_view next_page;
  };
  // At the top of the range the sum stays at 18446744073709551615 and does not wrap to 0. One more
  // than that no longer fits 64 bits, is not read, and gives 2.
  const Case cases[] = {
      {R"({"page": 3})", "4"},
      {R"({"page": 0})", "1"},
      {R"({"page": 18446744073709551614})", "18446744073709551615"},
      {R"({"page": 18446744073709551615})", "18446744073709551615"},
      {R"({"page": 18446744073709551616})", "2"},
      {R"({"page": 3.0})", "2"},
      {R"({"page": 3e0})", "2"},
      {R"({"page": -0})", "2"},
      {R"({"page": -1})", "2"},
      {R"({"page": "3"})", "2"},
      {R"({"q": "x"})", "2"},
      {R"([3])", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameters));
    // The list needs one item, since an empty one gives no next_page at all. The item is an empty
    // object, so nothing is lifted and the expected row holds the page and the list alone.
    const std::string answer = R"({"organic": [{}], "searchParameters": )" + std::string(c.parameters) + "}";
    EXPECT_EQ(mapped("search_row", answer),
              R"({"provider":"serper","operation":"search_row","next_page":)" + std::string(c.next_page) +
                  R"(,"organic":[{}]})");
  }
}

// An answer whose list holds `count` results, given as a JSON text.
std::string organic_of(int count) {
  // Positions start at 0, so a result's position equals its index and shows which results were
  // kept. A count of 2 gives [{"position":0},{"position":1}].
  std::string list = "[";
  for (int i = 0; i < count; ++i) list += (i > 0 ? "," : "") + std::string(R"({"position":)") + std::to_string(i) + "}";
  return R"({"organic":)" + list + "]}";
}

// The key must be there and hold an array, as neither pointer is checked; callers first assert
// that the mapping succeeded.
std::size_t list_size(const Value& row, std::string_view key) { return row.get(key)->if_array()->size(); }

// The counts lie below, at and above the limit of ten, with 25 for a list far over it.
TEST(SerperAnswers, RowSearchesKeepTheTopTen) {
  for (int count : {1, 9, 10, 11, 25}) {
    SCOPED_TRACE(count);
    auto row = serper_provider().map_answer("search_row", 200, parse(organic_of(count)));
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(list_size(*row, "organic"), static_cast<std::size_t>(std::min(count, 10)));
    // The last kept item tells that the front of the list stays: for 25 results it is position 9,
    // where keeping the end would give 24.
    EXPECT_EQ(write_compact(row->get("organic")->if_array()->back()),
              R"({"position":)" + std::to_string(std::min(count, 10) - 1) + "}");
  }
}

// Three results whose list is exactly `bytes` long as compact JSON: two short
// ones, then one padded to the size.
Value organic_list_of_bytes(std::size_t bytes) {
  // The third title starts empty, so the list without padding is 42 bytes. One "x" adds one byte,
  // as it needs no escape: 24576 bytes take 24534 of them. The size asked for must not be below
  // 42, or the unsigned difference wraps.
  Value list = parse(R"([{"title":"a"},{"title":"b"},{"title":""}])");
  const std::size_t base = write_compact(list).size();
  list.if_array()->back().if_object()->set("title", Value(std::string(bytes - base, 'x')));
  // Checks the helper itself, since the boundary cases mean nothing if the size is off by one.
  EXPECT_EQ(write_compact(list).size(), bytes);
  return list;
}

// The size that counts is that of the list as compact JSON, brackets and commas included, not of
// the whole row.
TEST(SerperAnswers, RowListsFitOneCell) {
  struct Case {
    std::size_t bytes;
    std::size_t kept;
  };
  // The limit is inclusive: 24576 bytes keep the three results, and one byte more costs the last
  // one whole, as a result is not cut short.
  const Case cases[] = {{24576, 3}, {24577, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    platform::json::Object answer;
    answer.append_new("organic", organic_list_of_bytes(c.bytes));
    auto row = serper_provider().map_answer("search_row", 200, Value(std::move(answer)));
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(list_size(*row, "organic"), c.kept);
    // The title is lifted from the first result, which stays in both cases, so dropping results
    // from the end leaves it as it was.
    EXPECT_EQ(write_compact(*row->get("title")), R"("a")");
  }

  // Items go from the end until the list fits: here two of them.
  const std::string part(12500, 'w');
  // With the object and two of the texts the list is 25,021 bytes, still over the limit; with one
  // text it is 12,518 and fits. The filler items are plain texts, so the limit holds for items
  // that are no objects too.
  const std::string four = R"({"organic": [{"title": "a"}, ")" + part + R"(", ")" + part + R"(", ")" + part + R"("]})";
  auto shortened = serper_provider().map_answer("search_row", 200, parse(four));
  ASSERT_TRUE(shortened.ok());
  EXPECT_EQ(list_size(*shortened, "organic"), 2u);

  // Two results of 20,000 bytes each: only the first stays, however large.
  const std::string big(20000, 'y');
  const std::string two = R"({"organic": [{"title": ")" + big + R"("}, {"title": ")" + big + R"("}]})";
  auto row = serper_provider().map_answer("search_row", 200, parse(two));
  ASSERT_TRUE(row.ok());
  ASSERT_EQ(list_size(*row, "organic"), 1u);
  // The lifted title is whole, not shortened to suit the cell.
  EXPECT_EQ(*row->get("title")->if_string(), big);
  // This single result is over the limit by itself, at 30,014 bytes of list, while the first of
  // the two above would fit at 20,014. It stays because the last remaining item is not dropped.
  const std::string one = R"({"organic": [{"title": ")" + std::string(30000, 'z') + R"("}]})";
  auto single = serper_provider().map_answer("search_row", 200, parse(one));
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(list_size(*single, "organic"), 1u);
}

// The token is handled otherwise than in the other two places: a text that is not blank goes out
// untrimmed, where next_page trims it, and a blank or a number is left out, where the "reviews"
// import copies any value.
TEST(SerperAnswers, ReviewRowsCountTheirRowsAndCarryTheToken) {
  // The count is of rows made, not of usable reviews: the number 7 becomes an empty object and
  // still counts, which gives 3. "date" comes last in a row and is kept even when null.
  const TextCase cases[] = {
      {"reviews_row",
       R"({"reviews": [{"rating": 4, "text": "ok", "date": "a week ago", "user": {"name": "Ann"}}, {"date": null}, 7],
           "nextPageToken": " CAES "})",
       R"({"provider":"serper","operation":"reviews_row","reviews_returned":3,"next_page_token":" CAES ",)"
       R"("reviews":[{"rating":4,"snippet":"ok","author":"Ann","date":"a week ago"},{"date":null},{}]})"},
      // Without rows there is no next page, whatever the answer says.
      {"reviews_row", R"({"reviews": [], "nextPageToken": "CAES"})",
       R"({"provider":"serper","operation":"reviews_row","reviews_returned":0,"reviews":[]})"},
      {"reviews_row", R"({"nextPageToken": "CAES"})",
       R"({"provider":"serper","operation":"reviews_row","reviews_returned":0,"reviews":[]})"},
      {"reviews_row", R"({"reviews": [{}], "nextPageToken": " "})",
       R"({"provider":"serper","operation":"reviews_row","reviews_returned":1,"reviews":[{}]})"},
      {"reviews_row", R"({"reviews": [{}], "nextPageToken": 5})",
       R"({"provider":"serper","operation":"reviews_row","reviews_returned":1,"reviews":[{}]})"},
  };
  expect_answers(serper_provider(), cases);

  // Thirty small reviews are far below the size limit, so only the limit on their number can
  // shorten the list.
  std::string thirty = R"({"nextPageToken": "CAES", "reviews": [)";
  for (int i = 0; i < 30; ++i) thirty += (i > 0 ? "," : "") + std::string(R"({"rating":)") + std::to_string(i) + "}";
  thirty += "]}";
  auto row = serper_provider().map_answer("reviews_row", 200, parse(thirty));
  ASSERT_TRUE(row.ok());
  // The count follows the rows kept, 20, not the 30 in the answer, and the token still goes out
  // after a cut.
  EXPECT_EQ(write_compact(*row->get("reviews_returned")), "20");
  EXPECT_EQ(write_compact(*row->get("next_page_token")), R"("CAES")");
  EXPECT_EQ(list_size(*row, "reviews"), 20u);

  // The cell's size holds for review rows too, counted after they are made.
  const std::string text(15000, 'r');
  // A row made from such a review is 15,014 bytes, since "text" becomes "snippet" and "likes" is
  // dropped. Two rows make a list of 30,031 bytes, over the limit, and one fits.
  const std::string long_reviews = R"({"nextPageToken": "CAES", "reviews": [{"text": ")" + text +
                                   R"(", "likes": 1}, {"text": ")" + text + R"("}]})";
  auto capped = serper_provider().map_answer("reviews_row", 200, parse(long_reviews));
  ASSERT_TRUE(capped.ok());
  // The count is taken after the cut by size as well, so it agrees with the list that the row
  // holds.
  EXPECT_EQ(write_compact(*capped->get("reviews_returned")), "1");
  EXPECT_EQ(write_compact(*capped->get("next_page_token")), R"("CAES")");
}

}  // namespace
}  // namespace korvela::connectors

// aiark through the registry: the search bodies, the end of a search's import and
// the code of a plan without API access.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/writer.h"

namespace korvela::connectors {
namespace {

using catalog::IntegrationError;
using kit::PageState;
using kit::PagingKind;
using platform::json::Value;
using platform::json::write_compact;
using testing::parse;

// The tests below reach the provider through this one accessor, so they exercise what the registry
// holds under the id "aiark" and not an instance built by hand.
const kit::ProviderIntegration& aiark() { return kit::testing::builtin_provider("aiark"); }

// One row of a search table. The input is an owning string because some rows are assembled at run
// time (see people and of_size below), while the method names are literals that a view can hold.
// Nothing in a row says whether it should pass: if a refusal is expected but a body is built, the
// two texts differ and the row fails.
struct BodyCase {
  std::string_view method;
  std::string input;
  std::string outcome;  // the body as compact JSON, or the text of the BadValue
};

// Both check_input and build_request give the outcome; a body is sent to the
// method's path.
void expect_bodies(const std::vector<BodyCase>& cases) {
  for (const BodyCase& c : cases) {
    // Rows share the assertions below, so the trace is what names the failing method and input.
    SCOPED_TRACE(std::string(c.method) + " " + c.input);
    const Value input = parse(c.input);
    const auto checked = aiark().check_input(c.method, input);
    const auto request = aiark().build_request(c.method, input);
    // The two calls must agree before either result is opened: the branch below reads both errors,
    // and the code after it reads the built request. A mismatch leaves this helper at once, so the
    // rows after it are not run, but the calling test goes on.
    ASSERT_EQ(checked.ok(), request.ok());
    if (!request) {
      EXPECT_EQ(request.error(), checked.error());
      const auto* bad = request.error().get<IntegrationError::BadValue>();
      // An error of another kind has no BadValue text to read. It becomes a fixed phrase that no
      // row expects, so the row fails with a readable difference and a null pointer is never
      // followed.
      EXPECT_EQ(bad != nullptr ? std::string(bad->text) : "another kind of error", c.outcome);
      continue;
    }
    // Any method but search_people is taken to be the company search, so the helper suits just
    // these two. A lookup such as export_person has another path and API version and needs its own
    // test.
    const std::string_view path = c.method == "search_people" ? "/people" : "/companies";
    EXPECT_EQ(request->url.view(), "https://api.ai-ark.com/api/developer-portal/v1" + std::string(path));
    // The body is an optional, and the next line dereferences it.
    ASSERT_TRUE(request->body.has_value());
    // Comparing compact text pins the order of the members as well as their values: filters first,
    // then page, then size.
    EXPECT_EQ(write_compact(*request->body), c.outcome);
  }
}

// The BadValue text for a search that has a filter but breaks a rule on shape, range or length. A
// search with no usable filter is refused with a different text, the name of the filter it lacks.
constexpr std::string_view kRefused = "aiark search input";

// Body order is fixed whatever the input order: a row that gives account before contact is sent
// with contact first, and its unknown member "extra" is dropped. Input pages count from 1 and sent
// pages from 0, so page 2 goes out as 1.
TEST(AiarkRequests, SearchesSendNonEmptyFiltersInTheirOwnOrder) {
  const std::string refused(kRefused);
  // An empty or null filter counts as absent. With no filter left the error is "contact" for
  // people and "account" for companies, and it comes before the check of the numbers: {"size": 0}
  // alone gives "contact". A malformed filter is refused even beside a good one. lookalikeDomains
  // counts for the company search alone, takes at most five non-blank texts, and is sent
  // untrimmed.
  expect_bodies({
      {"search_people", R"({"contact": {"title": {"any": {"include": ["Founder"]}}}})",
       R"({"contact":{"title":{"any":{"include":["Founder"]}}},"page":0,"size":100})"},
      {"search_people", R"({"page": 2, "account": {"industry": "x"}, "contact": {"seniority": ["vp"]}, "extra": 1})",
       R"({"contact":{"seniority":["vp"]},"account":{"industry":"x"},"page":1,"size":100})"},
      {"search_people", R"({"contact": {}, "account": {"industry": "x"}})", R"({"account":{"industry":"x"},"page":0,"size":100})"},
      {"search_people", R"({"contact": null, "account": {"industry": "x"}})", R"({"account":{"industry":"x"},"page":0,"size":100})"},
      {"search_people", R"({"contact": {}})", "contact"},
      {"search_people", R"({"contact": null, "account": {}})", "contact"},
      {"search_people", R"({"lookalikeDomains": ["example.com"]})", "contact"},
      {"search_people", R"({})", "contact"},
      {"search_people", R"(null)", "contact"},
      {"search_people", R"({"size": 0})", "contact"},
      {"search_people", R"({"contact": "Founder"})", refused},
      {"search_people", R"({"contact": ["Founder"]})", refused},
      {"search_people", R"({"contact": {"a": 1}, "account": true})", refused},
      {"search_companies",
       R"({"lookalikeDomains": ["a.example", "b.example", "c.example", "d.example", "e.example"]})",
       R"({"lookalikeDomains":["a.example","b.example","c.example","d.example","e.example"],"page":0,"size":100})"},
      {"search_companies", R"({"lookalikeDomains": [" a.example "], "account": {"staff": 5}})",
       R"({"account":{"staff":5},"lookalikeDomains":[" a.example "],"page":0,"size":100})"},
      {"search_companies",
       R"({"lookalikeDomains": ["a.example", "b.example", "c.example", "d.example", "e.example", "f.example"]})",
       refused},
      {"search_companies", R"({"lookalikeDomains": ["a.example", "  "]})", refused},
      {"search_companies", R"({"lookalikeDomains": ["a.example", 7]})", refused},
      {"search_companies", R"({"lookalikeDomains": {"domain": "a.example"}})", refused},
      {"search_companies", R"({"lookalikeDomains": "a.example"})", refused},
      {"search_companies", R"({"lookalikeDomains": [], "account": {"staff": 5}})",
       R"({"account":{"staff":5},"page":0,"size":100})"},
      {"search_companies", R"({"lookalikeDomains": []})", "account"},
      {"search_companies", R"({"contact": {"title": "CTO"}})", "account"},
  });
}

// Page times size may not pass 10,000 rows. Page 200 of 50 is exactly 10,000 and is sent; page 201
// of 50 would reach 10,050 and is refused.
TEST(AiarkRequests, SizeAndPageStayWithinTheRowCap) {
  // The contact filter here is valid, so the numbers alone decide each outcome. The argument is
  // raw JSON member text and must not be empty, because a comma is already written before it.
  const auto people = [](std::string_view numbers) {
    return R"({"contact": {"title": "CTO"}, )" + std::string(numbers) + "}";
  };
  // Takes the page as it is sent, counted from 0, so an input page of "3" is expected as body(2,
  // 100).
  const auto body = [](int page, int size) {
    return R"({"contact":{"title":"CTO"},"page":)" + std::to_string(page) + R"(,"size":)" + std::to_string(size) + "}";
  };
  const std::string refused(kRefused);
  // A size over 100 is lowered to 100, while one below 1 is refused. The lowering comes before the
  // row cap: page 100 with size 250 counts as 100 x 100 and passes. Text is read as an integer
  // with optional spaces and plus sign, so "50.0" fails although the number 50.0 passes. The huge
  // pages guard against a wrapping product: 184467440737095517 x 100 is 84 modulo 2^64, which
  // would look far below the cap.
  expect_bodies({
      {"search_people", people(R"("size": 250)"), body(0, 100)},
      {"search_people", people(R"("size": 1)"), body(0, 1)},
      {"search_people", people(R"("size": 0)"), refused},
      {"search_people", people(R"("size": "-3")"), refused},
      {"search_people", people(R"("size": " 50 ")"), body(0, 50)},
      {"search_people", people(R"("size": "+50")"), body(0, 50)},
      {"search_people", people(R"("size": 50.0)"), body(0, 50)},
      {"search_people", people(R"("size": 5e1)"), body(0, 50)},
      {"search_people", people(R"("size": 50.5)"), refused},
      {"search_people", people(R"("size": "50.0")"), refused},
      {"search_people", people(R"("size": "")"), refused},
      {"search_people", people(R"("size": "+")"), refused},
      {"search_people", people(R"("size": true)"), refused},
      {"search_people", people(R"("size": [50])"), refused},
      {"search_people", people(R"("size": null, "page": null)"), body(0, 100)},
      {"search_people", people(R"("size": 1e300)"), refused},
      {"search_people", people(R"("size": 9223372036854775808)"), refused},
      {"search_people", people(R"("page": 0)"), refused},
      {"search_people", people(R"("page": -1)"), refused},
      {"search_people", people(R"("page": "3")"), body(2, 100)},
      {"search_people", people(R"("page": 100, "size": 100)"), body(99, 100)},
      {"search_people", people(R"("page": 101, "size": 100)"), refused},
      {"search_people", people(R"("page": 200, "size": 50)"), body(199, 50)},
      {"search_people", people(R"("page": 201, "size": 50)"), refused},
      {"search_people", people(R"("page": 100, "size": 250)"), body(99, 100)},
      {"search_people", people(R"("page": 10000, "size": 1)"), body(9999, 1)},
      {"search_people", people(R"("page": 10001, "size": 1)"), refused},
      {"search_people", people(R"("page": 9223372036854775807, "size": 100)"), refused},
      {"search_people", people(R"("page": 184467440737095517, "size": 100)"), refused},
      {"search_people", people(R"("size": 0, "page": 0)"), refused},
  });
}

// The limit is tested on both sides, at 32768 bytes and at one byte more, with a filter that is
// otherwise valid, so length is the one reason for the refusal.
TEST(AiarkRequests, SearchInputIsAtMost32768Bytes) {
  // {"contact":{"x":"..."}} holds 20 bytes around the text.
  const auto of_size = [](std::size_t bytes) {
    // The count must be at least 20: the subtraction is unsigned and would wrap to a huge length
    // below that.
    return R"({"contact":{"x":")" + std::string(bytes - 20, 'x') + "\"}}";
  };
  // Confirms the 20-byte arithmetic against the real writer. If it were off by one, the two rows
  // below would no longer sit on either side of the limit.
  ASSERT_EQ(write_compact(parse(of_size(32768))).size(), 32768u);
  // This body is 32788 bytes long, 20 over the limit, because page and size are added to an input
  // of exactly 32768. The limit therefore applies to the input and not to what is sent.
  const std::string body = R"({"contact":{"x":")" + std::string(32768 - 20, 'x') + R"("},"page":0,"size":100})";
  expect_bodies({
      {"search_people", of_size(32768), body},
      {"search_people", of_size(32769), std::string(kRefused)},
  });
}

// The size in the input is not a declared field of this lookup, so it is dropped without an error,
// and no page or size is filled in as it is for the searches.
TEST(AiarkRequests, LookupsSendTheirDeclaredFields) {
  const auto request = aiark().build_request("export_person", parse(R"({"id": "a1b2c3", "size": 5})"));
  ASSERT_TRUE(request.ok());
  // This lookup is under v2 of the API, while the searches checked above are under v1.
  EXPECT_EQ(request->url.view(), "https://api.ai-ark.com/api/developer-portal/v2/people/export/single");
  ASSERT_TRUE(request->body.has_value());
  EXPECT_EQ(write_compact(*request->body), R"({"id":"a1b2c3"})");
}

// What next_page gave, written out: "end", "page N", "cursor T" or the BadValue.
std::string next_page_text(PagingKind kind, const PageState& state, std::string_view answer) {
  const auto next = aiark().next_page(kind, state, parse(answer));
  if (!next) {
    const auto* bad = next.error().get<IntegrationError::BadValue>();
    return bad != nullptr ? std::string(bad->text) : "another kind of error";
  }
  // The result is either the end or a further state. The end has to be ruled out first, since
  // std::get throws when the variant holds the other alternative.
  if (std::holds_alternative<kit::ImportEnd>(*next)) return "end";
  const PageState& following = std::get<PageState>(*next);
  if (const auto* page = std::get_if<PageState::Page>(&following.form)) return "page " + std::to_string(page->number);
  return "another state";
}

// The answer's number counts from 0, so the page after it is number + 2 when counted from 1, and
// the import goes on while (number + 2) x size stays within 10,000. Number 98 of size 100 gives
// exactly 10,000 and continues; number 99 gives 10,100 and ends.
TEST(AiarkPaging, SearchEndsOnItsLastPageOrAtTheRowCap) {
  // The answers differ in what they say about the end, while the state they are read against is
  // the same for each row.
  struct Case {
    PagingKind kind;
    std::string_view answer;
    std::string_view next;
  };
  // The flags and numbers count only in their own JSON types: "last": "true" and "number": "99" as
  // text are ignored, and so is the fraction 99.5, while 98.0 and 1e2 are read as whole numbers.
  // Without a size the cap cannot be worked out and paging goes on. Adding 2 to the largest 64-bit
  // number already overflows, which is why that number ends the import even with size 0.
  const Case cases[] = {
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 98, "size": 100})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 99, "size": 100})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 98.0, "size": 1e2})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 99.0, "size": 100})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 198, "size": 50})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 199, "size": 50})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 0, "last": true})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "empty": true})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "last": false, "empty": false, "number": 3, "size": 10})",
       "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "last": "true", "number": "99", "size": 100})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 99.5, "size": 100})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 99})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}]})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 9223372036854775807, "size": 1})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 4611686018427387904, "size": 4})", "end"},
      // Any overflow of (number + 2) x size counts as passing the cap, whatever the signs.
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 4611686018427387904, "size": -4})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": -4611686018427387904, "size": 4})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": -9223372036854775808, "size": 2})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 9223372036854775807, "size": -100})", "end"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": 9223372036854775807, "size": 0})", "end"},
      // Without an overflow a negative product stays below the cap.
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": -3, "size": 100})", "page 100"},
      {PagingKind::page, R"({"content": [{"id": "p1"}], "number": -4611686018427387904, "size": 1})", "page 100"},
      {PagingKind::page, R"({"content": [], "number": 5, "size": 10})", "end"},
      {PagingKind::page, R"("done")", "declared pagination response"},
      // The hook decides only for the page kind: under the cursor kind the
      // declared paging refuses the page state.
      {PagingKind::cursor, R"({"content": [{"id": "p1"}], "last": true})", "declared pagination token"},
      {PagingKind::none, R"({"content": [{"id": "p1"}]})", "end"},
  };
  for (const Case& c : cases) {
    // The paging kind is a scoped enum and has to be cast before it can be printed.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::string(c.answer));
    // The state is page 99 throughout, so a continuing row expects "page 100" even when its answer
    // says number 198 or 3: the next page comes from the state, and the answer just decides
    // whether there is one.
    EXPECT_EQ(next_page_text(c.kind, PageState{PageState::Page{99}}, c.answer), c.next);
  }
}

// The code needs status 403 and an object body. "message" is read first, and "error" counts only
// when "message" is not a text: null or an object falls through to it, but "Forbidden" does not.
TEST(AiarkErrors, PlanWithoutApiAccessIsAForbiddenWithThePlanText) {
  struct Case {
    std::uint16_t status;
    std::string_view answer;
    // Whether the row should get the plan code; otherwise no code at all is expected.
    bool coded;
  };
  // Surrounding white space is ignored, the no-break space included, but the rest must match
  // exactly: a lower-case first word or a final full stop is enough to lose the code. The escapes
  // stand in raw strings, so it is the JSON parser that decodes them and not the compiler.
  const Case cases[] = {
      {403, R"({"message": "API access is not included in your plan"})", true},
      {403, R"({"message": "API access is not included in your plan "})", true},
      {403, R"({"message": "\u00a0API access is not included in your plan\n"})", true},
      {403, R"({"error": "API access is not included in your plan"})", true},
      {403, R"({"message": null, "error": "API access is not included in your plan"})", true},
      {403, R"({"message": {"text": "x"}, "error": " API access is not included in your plan"})", true},
      {403, R"({"message": "Forbidden", "error": "API access is not included in your plan"})", false},
      {403, R"({"message": "api access is not included in your plan"})", false},
      {403, R"({"message": "API access is not included in your plan."})", false},
      {401, R"({"message": "API access is not included in your plan"})", false},
      {400, R"({"error": "API access is not included in your plan"})", false},
      {403, R"("API access is not included in your plan")", false},
      {403, R"({})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + std::string(c.answer));
    const Value answer = parse(c.answer);
    const std::optional<std::string_view> code = aiark().error_code(c.status, answer);
    // Comparing whole optionals also catches a wrong code on a row that should have none.
    EXPECT_EQ(code, c.coded ? std::optional<std::string_view>("plan_without_api_access") : std::nullopt);
    // Holds for coded rows too: recognising the plan text yields a code but no message of its own.
    EXPECT_EQ(aiark().error_message(c.status, answer), std::nullopt);
  }
}

}  // namespace
}  // namespace korvela::connectors

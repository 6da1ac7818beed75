// List-import paging on the built-in declarations, the page-state checks, and the
// provider's own paging slot.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvela-connector-kit/src/integration/paging.h"
#include "korvela-connector-kit/tests/answer_fixture.h"
#include "korvela-connector-kit/tests/builtin_provider.h"
#include "korvela-connector-kit/tests/json_text.h"
#include "korvela-connector-kit/tests/test_provider.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using testing::builtin_provider;
using testing::json_of;
using testing::TestProvider;

// The largest values the two counters can hold; the overflow cases below are built by stepping
// back from them.
constexpr std::uint32_t kLastPage = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kLastOffset = std::numeric_limits<std::uint64_t>::max();

PageState page(std::uint32_t number) { return {PageState::Page{number}}; }
// A state describes the page that was just answered, not the one to fetch: offset(25, 25) with 25
// rows leads to offset(50, 25).
PageState offset(std::uint64_t at, std::uint32_t limit) { return {PageState::Offset{at, limit}}; }
PageState cursor(std::string text) { return {PageState::Cursor{std::move(text)}}; }

// A JSON array of n numbers under the key.
std::string list_of(std::string_view key, std::size_t n) {
  std::string out = "{\"" + std::string(key) + "\":[";
  // The comma goes before each element but the first, so n = 3 gives [0,0,0] and n = 0 an empty
  // array, which the paging cases use as an empty page.
  for (std::size_t i = 0; i < n; ++i) out += (i ? ",0" : "0");
  return out + "]}";
}

// What a next_page case expects: a next state, the end, or a BadValue text.
struct Expect {
  // The alternative held selects the check in expect_next. A text stands for a failure and is
  // compared as a whole BadValue error, not as part of a message.
  std::variant<PageState, ImportEnd, std::string_view> outcome;
};
const Expect kEnd{ImportEnd{}};
Expect fails(std::string_view text) { return {text}; }
Expect next(PageState state) { return {std::move(state)}; }

struct PageCase {
  std::string_view name;
  PageState state;
  std::string answer;
  Expect expected;
};

// The ASSERT_ macros return from this function only. They guard the accesses after them, while the
// caller goes on, so one failed case does not hide the cases that follow it.
void expect_next(const platform::Result<NextPage, IntegrationError>& got, const Expect& expected) {
  if (const auto* text = std::get_if<std::string_view>(&expected.outcome)) {
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), IntegrationError::bad_value(*text));
    return;
  }
  ASSERT_TRUE(got.ok()) << "failed";
  if (std::holds_alternative<ImportEnd>(expected.outcome)) {
    EXPECT_TRUE(std::holds_alternative<ImportEnd>(*got));
  } else {
    ASSERT_TRUE(std::holds_alternative<PageState>(*got));
    EXPECT_EQ(std::get<PageState>(*got), std::get<PageState>(expected.outcome));
  }
}

// Each case brings its own state and answer and nothing is carried from one to the next, so cases
// can be added or reordered freely. The trace names the provider and the case in a failure
// message.
void run_cases(std::string_view provider, PagingKind kind, const std::vector<PageCase>& cases) {
  for (const PageCase& c : cases) {
    SCOPED_TRACE(std::string(provider) + ": " + std::string(c.name));
    expect_next(builtin_provider(provider).next_page(kind, c.state, json_of(c.answer)), c.expected);
  }
}

// The row count of the first answer becomes the limit. With page 1 there is no limit yet to call
// an answer short, so 3 rows give offset(3, 3) and the import goes on. From then on fewer rows
// than the limit end it: 24 rows against a limit of 25. Since the first count becomes a limit, it
// must keep to the largest one allowed, 500, and 501 rows fail.
TEST(ListPaging, OffsetKindAdvancesByTheFirstPagesSize) {
  // Near the top of the range both the current and the next state must fit. From kLastOffset - 50
  // the next offset is kLastOffset - 25, and adding the limit of 25 just reaches kLastOffset. From
  // kLastOffset - 25 the next offset would be kLastOffset itself, whose sum with 25 overflows, so
  // it fails. The order of checks shows too: an empty list ends the import even with limit 0, and
  // page 0 fails the state check before the kind can refuse it as it does page 2.
  run_cases("theirstack", PagingKind::offset,
            {
                {"first page of 25", page(1), list_of("data", 25), next(offset(25, 25))},
                {"a short first page goes on", page(1), list_of("data", 3), next(offset(3, 3))},
                {"first page of 500", page(1), list_of("data", 500), next(offset(500, 500))},
                {"first page of 501", page(1), list_of("data", 501), fails("list import offset")},
                {"a full page", offset(25, 25), list_of("data", 25), next(offset(50, 25))},
                // A longer page still moves on by the limit; its extra rows come again.
                {"a longer page", offset(25, 25), list_of("data", 30), next(offset(50, 25))},
                {"a short page is the last", offset(25, 25), list_of("data", 24), kEnd},
                {"an empty page is the last", offset(25, 25), list_of("data", 0), kEnd},
                {"limit 0", offset(25, 0), list_of("data", 5), fails("list import offset")},
                {"limit 501", offset(25, 501), list_of("data", 501), fails("list import offset")},
                {"the next state at the last offset", offset(kLastOffset - 50, 25), list_of("data", 25),
                 next(offset(kLastOffset - 25, 25))},
                {"a next state that would overflow", offset(kLastOffset - 25, 25), list_of("data", 25),
                 fails("list import offset")},
                {"a state that overflows", offset(kLastOffset - 24, 25), list_of("data", 25),
                 fails("list import offset")},
                {"an empty page ends before the state is checked", offset(0, 0), list_of("data", 0), kEnd},
                {"page 2", page(2), list_of("data", 5), fails("declared pagination token")},
                {"page 0 fails as a page first", page(0), list_of("data", 5), fails("list import page")},
                {"a cursor", cursor("abc"), list_of("data", 5), fails("declared pagination token")},
                {"no list", page(1), R"({"items":[1]})", fails("declared pagination response")},
                {"a list that is no array", page(1), R"({"data":{"0":1}})", fails("declared pagination response")},
                {"an answer that is no object", page(1), "[1,2]", fails("declared pagination response")},
            });
}

// A pointer counts as finding something even when it finds null or an object, and the later ones
// are then not tried. So /leads is read only when /data is absent: an empty /data ends the import
// although /leads has a row, and a null /data fails instead of falling back.
TEST(ListPaging, OffsetKindTakesTheFirstListPointerThatFindsAnything) {
  run_cases("smartlead", PagingKind::offset,
            {
                {"no /data: /leads", page(1), list_of("leads", 4), next(offset(4, 4))},
                {"an empty /data ends", page(1), R"({"data":[],"leads":[1]})", kEnd},
                {"a /data object fails", page(1), R"({"data":{},"leads":[1]})", fails("declared pagination response")},
                {"a null /data fails", page(1), R"({"data":null,"leads":[1]})", fails("declared pagination response")},
            });
}

// The list is looked at first: when it is empty the import ends, whatever the continuation says
// and even if the current cursor is too long. With rows present, a missing, null or blank
// continuation ends the import, while a number or an object is a faulty answer. Page 1 starts a
// walk; page 2 and an offset are refused as tokens of another kind.
TEST(ListPaging, CursorKindFollowsTheContinuationText) {
  // One byte over the longest cursor accepted. The length counts after trimming, so the 1024 bytes
  // below pass even with U+3000 before them and a space after them.
  const std::string long_cursor(1025, 'c');
  const std::string longest(1024, 'c');
  // The literal with \x7F is split in two because a hex escape takes in every hex digit that
  // follows, and the b after it is one.
  run_cases("blitz", PagingKind::cursor,
            {
                {"a padded continuation", page(1), R"({"results":[1],"cursor":"  abc  "})", next(cursor("abc"))},
                {"from a cursor", cursor("abc"), R"({"results":[1],"cursor":"def"})", next(cursor("def"))},
                {"1024 bytes inside white space", page(1),
                 "{\"results\":[1],\"cursor\":\"\\u3000" + longest + " \"}", next(cursor(longest))},
                {"U+0085 inside", page(1), "{\"results\":[1],\"cursor\":\"a\\u0085b\"}", next(cursor("a\u0085b"))},
                {"a null continuation", page(1), R"({"results":[1],"cursor":null})", kEnd},
                {"no continuation", page(1), R"({"results":[1]})", kEnd},
                {"a blank continuation", page(1), R"({"results":[1],"cursor":" \t "})", kEnd},
                {"an empty list", cursor("abc"), R"({"results":[],"cursor":"def"})", kEnd},
                {"an empty list with a broken state", cursor(long_cursor), R"({"results":[]})", kEnd},
                {"a numeric continuation", page(1), R"({"results":[1],"cursor":12})",
                 fails("declared pagination response")},
                {"an object continuation", page(1), R"({"results":[1],"cursor":{}})",
                 fails("declared pagination response")},
                {"1025 bytes", page(1), R"({"results":[1],"cursor":")" + long_cursor + "\"}",
                 fails("list import cursor")},
                {"a tab inside", page(1), R"({"results":[1],"cursor":"a\tb"})", fails("list import cursor")},
                {"a 0x7F inside", page(1), "{\"results\":[1],\"cursor\":\"a\x7F" "b\"}", fails("list import cursor")},
                {"page 2", page(2), R"({"results":[1],"cursor":"abc"})", fails("declared pagination token")},
                {"an offset", offset(0, 10), R"({"results":[1],"cursor":"abc"})", fails("declared pagination token")},
                {"a padded current cursor", cursor(" abc"), R"({"results":[1],"cursor":"def"})",
                 fails("list import cursor")},
                {"no list", page(1), R"({"cursor":"abc"})", fails("declared pagination response")},
            });
  // Without a declared continuation pointer the cursor kind cannot go on.
  run_cases("theirstack", PagingKind::cursor,
            {{"no cursor pointer", page(1), list_of("data", 1), fails("declared pagination")}});
}

// Only an empty list ends this kind; a "last" flag in the answer has no effect. The last page
// number, 4294967295, is a valid state but has no successor, so a page with rows there fails
// instead of wrapping to 0. As with offsets, an empty page ends the import before the state is
// checked, even at page 0.
TEST(ListPaging, PageKindCountsUpUntilAnEmptyPage) {
  // aiark's own paging slot is empty without the provider modules.
  run_cases("aiark", PagingKind::page,
            {
                {"page 7", page(7), list_of("content", 3), next(page(8))},
                {"a full page never ends it", page(1), R"({"content":[1],"last":true})", next(page(2))},
                {"page 0", page(0), list_of("content", 3), fails("list import page")},
                {"the last page number", page(kLastPage), list_of("content", 3), fails("list import page")},
                {"an empty page at page 0", page(0), list_of("content", 0), kEnd},
                {"a cursor", cursor("abc"), list_of("content", 3), fails("declared pagination token")},
                {"an offset with limit 0 fails as an offset first", offset(0, 0), list_of("content", 3),
                 fails("list import offset")},
            });
}

TEST(ListPaging, NeedsDeclaredPages) {
  // Kind none is left out because it ends before any declaration is needed; the next test covers
  // it.
  for (PagingKind kind : {PagingKind::cursor, PagingKind::page, PagingKind::offset}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The two failures differ: bounceban has a declaration that declares no pages, while the
    // second provider has no declaration at all.
    expect_next(builtin_provider("bounceban").next_page(kind, page(1), json_of(list_of("data", 1))),
                fails("declared pagination"));
    TestProvider without(std::nullopt);
    expect_next(without->next_page(kind, page(1), json_of(list_of("data", 1))), fails("integration declaration"));
  }
}

// The states and answers below would fail under the other kinds: page 0, a cursor of 2000 spaces,
// an offset with limit 0, and answers without a usable list. Each must still give the end, with or
// without a declaration.
TEST(ListPaging, KindNoneEndsWithoutLookingAtAnything) {
  bool asked = false;
  ProviderHooks hooks;
  // The hook returns an error as well as setting the flag, so a call to it would show in the
  // outcome too. It captures the flag by reference, so the flag is declared before the provider
  // that holds the hook and outlives it.
  hooks.pages = [&asked](PagingKind, const PageState&, const Value&) -> HookOutcome<NextPage> {
    asked = true;
    return IntegrationError::bad_value("pages");
  };
  TestProvider without(std::nullopt, std::move(hooks));
  for (const PageState& state : {page(0), cursor(std::string(2000, ' ')), offset(kLastOffset, 0)}) {
    for (std::string_view answer : {"null", R"({"data":{}})", "[]"}) {
      expect_next(without->next_page(PagingKind::none, state, json_of(answer)), kEnd);
      expect_next(builtin_provider("bounceban").next_page(PagingKind::none, state, json_of(answer)), kEnd);
      expect_next(builtin_provider("theirstack").next_page(PagingKind::none, state, json_of(answer)), kEnd);
    }
  }
  EXPECT_FALSE(asked);
}

// The hook can answer in three ways: an error and an end are both final, and kNotHandled passes
// the decision on to the declared paging. The three calls below take one way each.
TEST(ListPaging, TheProvidersOwnDecisionStands) {
  std::vector<PagingKind> asked;
  ProviderHooks hooks;
  hooks.pages = [&asked](PagingKind kind, const PageState& state, const Value&) -> HookOutcome<NextPage> {
    asked.push_back(kind);
    if (kind == PagingKind::cursor) return IntegrationError::bad_value("own paging");
    // The answer has two rows, so the declared paging would go on to page 4; an end here can only
    // come from the hook.
    if (state == page(3)) return NextPage{ImportEnd{}};
    return kNotHandled;
  };
  catalog::ConnectorDeclaration declaration = testing::read_fixture(testing::kAnswerFixture);
  // A list pointer without a continuation pointer is enough for the page kind, which the hook's
  // last case falls back to. The cursor kind would fail on it with "declared pagination", so the
  // text "own paging" shows that the hook decided.
  declaration.pages = catalog::DeclaredPages{{"/rows"}, std::nullopt};
  TestProvider provider(std::move(declaration), std::move(hooks));
  const Value answer = json_of(list_of("rows", 2));
  expect_next(provider->next_page(PagingKind::cursor, page(1), answer), fails("own paging"));
  expect_next(provider->next_page(PagingKind::page, page(3), answer), kEnd);
  expect_next(provider->next_page(PagingKind::page, page(4), answer), next(page(5)));
  // One entry for each call, the declined one included: the hook is asked first and once.
  EXPECT_EQ(asked, (std::vector<PagingKind>{PagingKind::cursor, PagingKind::page, PagingKind::page}));
}

TEST(ListPaging, WalksAnImportToItsEnd) {
  struct Step {
    std::string answer;
    Expect expected;
  };
  // The first 10 rows fix the limit at 10, which stays the same while the offset moves to 10 and
  // then 20. The third answer has 7 rows, fewer than the limit, and ends the walk.
  const Step offset_walk[] = {
      {list_of("data", 10), next(offset(10, 10))},
      {list_of("data", 10), next(offset(20, 10))},
      {list_of("data", 7), kEnd},
  };
  // A default state stands for the first page, so the walk starts as a new import does.
  PageState state;
  for (const Step& step : offset_walk) {
    auto got = builtin_provider("theirstack").next_page(PagingKind::offset, state, json_of(step.answer));
    expect_next(got, step.expected);
    // The state returned becomes the input of the next step. At the end, or after a failure, there
    // is none and the old one stays.
    if (got && std::holds_alternative<PageState>(*got)) state = std::get<PageState>(*got);
  }
  // The last answer still has a row but its continuation is empty, and that alone ends the walk.
  const Step cursor_walk[] = {
      {R"({"items":[1,2],"next_starting_after":"lead_2"})", next(cursor("lead_2"))},
      {R"({"items":[3],"next_starting_after":"lead_3"})", next(cursor("lead_3"))},
      {R"({"items":[4],"next_starting_after":""})", kEnd},
  };
  // The offset walk leaves offset(20, 10) behind, which the cursor kind would refuse.
  state = PageState{};
  for (const Step& step : cursor_walk) {
    auto got = builtin_provider("instantly").next_page(PagingKind::cursor, state, json_of(step.answer));
    expect_next(got, step.expected);
    if (got && std::holds_alternative<PageState>(*got)) state = std::get<PageState>(*got);
  }
}

TEST(PageStateChecks, ChecksEachForm) {
  struct Case {
    std::string_view name;
    PageState state;
    std::optional<std::string_view> error;
  };
  // These checks look at a state alone, without an answer, so the last page passes here although
  // next_page cannot go on from it. A padded cursor is refused, not trimmed. For offsets the sum
  // with the limit must fit: kLastOffset - 500 plus 500 is exactly kLastOffset, while kLastOffset
  // - 499 plus 500 is one too many.
  const Case cases[] = {
      {"the first page", PageState{}, std::nullopt},
      {"page 0", page(0), "list import page"},
      {"the last page", page(kLastPage), std::nullopt},
      {"a cursor", cursor("abc"), std::nullopt},
      {"an empty cursor", cursor(""), "list import cursor"},
      {"a padded cursor", cursor("abc "), "list import cursor"},
      {"a cursor with a control byte", cursor("a\x1f"), "list import cursor"},
      {"an offset", offset(0, 1), std::nullopt},
      {"the largest limit", offset(0, 500), std::nullopt},
      {"limit 0", offset(0, 0), "list import offset"},
      {"limit 501", offset(0, 501), "list import offset"},
      {"a sum that fits", offset(kLastOffset - 500, 500), std::nullopt},
      {"a sum that overflows", offset(kLastOffset - 499, 500), "list import offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    auto checked = check_page_state(c.state);
    if (c.error) {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), IntegrationError::bad_value(*c.error));
    } else {
      EXPECT_TRUE(checked);
    }
  }
}

// Unlike check_page_state, check_page_cursor accepts white space at the ends and returns the
// trimmed text, so its result is what callers should keep.
TEST(PageStateChecks, CursorsAreCheckedByBytesAfterTrimming) {
  struct Case {
    std::string_view name;
    std::string text;
    std::optional<std::string> trimmed;  // none: refused
  };
  // Trimming knows Unicode white space, but the control check works on bytes. U+0085 is two bytes
  // in UTF-8, both above 0x7F, so it passes inside a cursor and is trimmed at an end. The last
  // case ends in the first two bytes of a three-byte sequence. The text with a NUL is given its
  // length, 3, because a string built from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"plain", "abc", "abc"},
      {"padded", " \t abc\r\n", "abc"},
      {"Unicode white space at the ends", "\u2028abc\u00a0", "abc"},
      {"1024 bytes with spaces around", "  " + std::string(1024, 'x') + "  ", std::string(1024, 'x')},
      {"1025 bytes", std::string(1025, 'x'), std::nullopt},
      {"U+0085 inside", "a\u0085b", "a\u0085b"},
      {"U+0085 at an end is trimmed", "ab\u0085", "ab"},
      {"a tab inside", "a\tb", std::nullopt},
      {"a NUL inside", std::string("a\0b", 3), std::nullopt},
      {"0x7F inside", "a\x7f" "b", std::nullopt},
      {"blank", " \u3000 ", std::nullopt},
      {"empty", "", std::nullopt},
      {"not UTF-8", "a\xff" "b", std::nullopt},
      {"a cut sequence at the end", "ab\xe2\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    auto checked = check_page_cursor(c.text);
    if (c.trimmed) {
      ASSERT_TRUE(checked);
      EXPECT_EQ(*checked, *c.trimmed);
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), IntegrationError::bad_value("list import cursor"));
    }
  }
}

// next_page takes the runtime kind, so a wrong mapping here would page a provider by the rules of
// another kind.
TEST(PageStateChecks, PagingKindsFollowTheDeclaredKinds) {
  EXPECT_EQ(paging_kind_of(model::PaginationKind::none), PagingKind::none);
  EXPECT_EQ(paging_kind_of(model::PaginationKind::cursor), PagingKind::cursor);
  EXPECT_EQ(paging_kind_of(model::PaginationKind::page), PagingKind::page);
  EXPECT_EQ(paging_kind_of(model::PaginationKind::offset), PagingKind::offset);
}

}  // namespace
}  // namespace korvela::kit

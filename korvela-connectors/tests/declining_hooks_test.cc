// A provider whose every hook slot declines behaves exactly as the same provider
// without hooks: NotHandled (or none, for the slots that answer an option) leaves
// every generic rule in force.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "declaration-catalog/builtin_declarations.h"
#include "korvela-connector-kit/src/integration/provider_instance.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/tests/test_json.h"

namespace korvela::connectors {
namespace {

using kit::HookOutcome;
using kit::kNotHandled;
using kit::ProviderHooks;
using platform::json::Value;
using testing::parse;

// One entry for each hook that declining_hooks fills. The enum is unscoped so that an entry can
// index the array of counters without a cast.
enum SlotIndex : std::size_t {
  kInputSchema,
  kInputCheck,
  kRequestBody,
  kQueryText,
  kInstanceUrl,
  kReadApiToken,
  kReadConnection,
  kConnectionTest,
  kAnswerCheck,
  kAnswer,
  kExtractAnswer,
  kAnswerIsEmpty,
  kPages,
  kErrorClass,
  kErrorCode,
  kErrorMessage,
  // Must stay last: its value is the number of entries before it, and it sizes the counter array.
  // An entry added after it would index past the end.
  kSlotCount,
};

// Every slot filled with a hook that declines and counts its calls.
ProviderHooks declining_hooks(std::array<int, kSlotCount>& calls) {
  using Ok = ProviderHooks::Ok;
  // Each lambda keeps a reference to the caller's counters, so the array has to outlive these
  // hooks and any copy of them.
  ProviderHooks hooks;
  // A slot that answers an option declines with nullopt. This one and the three error slots at the
  // end work that way; the others return kNotHandled.
  hooks.input_schema = [&calls](std::string_view) -> std::optional<Value> {
    ++calls[kInputSchema];
    return std::nullopt;
  };
  // The count goes up before declining. That is how a test can tell a hook that was asked and
  // declined from one that was never reached, since both give the same result.
  hooks.input_check = [&calls](std::string_view, const Value&) -> HookOutcome<Ok> {
    ++calls[kInputCheck];
    return kNotHandled;
  };
  hooks.request_body = [&calls](std::string_view, const Value&) -> HookOutcome<Value> {
    ++calls[kRequestBody];
    return kNotHandled;
  };
  hooks.query_text = [&calls](std::string_view, const kit::RequestField&, const Value&) -> HookOutcome<std::string> {
    ++calls[kQueryText];
    return kNotHandled;
  };
  hooks.instance_url = [&calls](const Value&) -> HookOutcome<std::string> {
    ++calls[kInstanceUrl];
    return kNotHandled;
  };
  hooks.read_api_token = [&calls](std::string_view) -> HookOutcome<kit::InstanceCredential> {
    ++calls[kReadApiToken];
    return kNotHandled;
  };
  hooks.read_connection = [&calls](std::string_view) -> HookOutcome<platform::secret::SecretString> {
    ++calls[kReadConnection];
    return kNotHandled;
  };
  hooks.connection_test = [&calls](std::string_view, kit::HttpTransport&) -> HookOutcome<Ok> {
    ++calls[kConnectionTest];
    return kNotHandled;
  };
  hooks.answer_check = [&calls](std::string_view, std::uint16_t, const Value&) -> HookOutcome<Ok> {
    ++calls[kAnswerCheck];
    return kNotHandled;
  };
  hooks.answer = [&calls](std::string_view, const Value&) -> HookOutcome<Value> {
    ++calls[kAnswer];
    return kNotHandled;
  };
  hooks.extract_answer = [&calls](std::string_view, std::uint16_t, const Value&, const Value&) -> HookOutcome<Value> {
    ++calls[kExtractAnswer];
    return kNotHandled;
  };
  hooks.answer_is_empty = [&calls](std::string_view, const Value&) -> HookOutcome<bool> {
    ++calls[kAnswerIsEmpty];
    return kNotHandled;
  };
  hooks.pages = [&calls](kit::PagingKind, const kit::PageState&, const Value&) -> HookOutcome<kit::NextPage> {
    ++calls[kPages];
    return kNotHandled;
  };
  // Status and answer can each be absent here, unlike in the two error slots below, which take a
  // definite status and an answer by reference.
  hooks.error_class = [&calls](std::optional<std::uint16_t>, const Value*) -> std::optional<model::ErrorClass> {
    ++calls[kErrorClass];
    return std::nullopt;
  };
  hooks.error_code = [&calls](std::uint16_t, const Value&) -> std::optional<std::string_view> {
    ++calls[kErrorCode];
    return std::nullopt;
  };
  hooks.error_message = [&calls](std::uint16_t, const Value&) -> std::optional<std::string> {
    ++calls[kErrorMessage];
    return std::nullopt;
  };
  return hooks;
}

// aiark over its built-in declaration twice: once with no hooks, once with every
// slot declining. Its declaration has body fields, a declared error, paging and
// result rules, so the generic rules have something to decide. It declares no
// query field, so the query-text slot is never asked; the kit's call tests show
// that a declined query text leaves the field's kind in force.
class DecliningHooks : public ::testing::Test {
 protected:
  // The two definitions differ in their hooks alone: same id, same declaration, and an empty set
  // of hooks for the first. Any difference between the instances therefore comes from a declining
  // hook.
  DecliningHooks()
      : hookless_{"aiark", &catalog::aiark::declaration, {}},
        declining_{"aiark", &catalog::aiark::declaration, declining_hooks(calls_)},
        plain_(hookless_, std::nullopt),
        declined_(declining_, std::nullopt) {}

  // The method ids asked of both: every declared one, and ids the declaration
  // lacks.
  static constexpr std::array<std::string_view, 6> kMethods = {
      "search_people", "search_companies", "export_person", "mobile_phone_finder", "Export_person", "unknown",
  };

  // Declared first, so it exists and is zeroed before the constructor hands it to declining_hooks.
  // GoogleTest builds a new fixture for each test, so the counts start from zero and one test
  // cannot satisfy another's check.
  std::array<int, kSlotCount> calls_{};
  // The definitions stand before the instances because members are initialized in declaration
  // order and each instance is built from its definition.
  kit::ProviderDefinition hookless_;
  kit::ProviderDefinition declining_;
  kit::ProviderInstance plain_;
  kit::ProviderInstance declined_;
};

// Asks for undeclared ids as well, "Export_person" with its capital among them, so the comparison
// covers unknown methods too.
TEST_F(DecliningHooks, InputSchemaStaysTheGenericNone) {
  for (std::string_view method : kMethods) {
    SCOPED_TRACE(std::string(method));
    EXPECT_EQ(declined_.input_schema(method), plain_.input_schema(method));
  }
  // An exact count: the slot is asked once for each of the six ids, whether declared or not. The
  // plain instance adds nothing, as it has no hooks to count.
  EXPECT_EQ(calls_[kInputSchema], static_cast<int>(kMethods.size()));
}

// The same success, value and error.
template <class T>
void expect_same(const platform::Result<T, catalog::IntegrationError>& declined,
                 const platform::Result<T, catalog::IntegrationError>& plain) {
  // Stops here on a mismatch, because the lines below open the value or the error of both results
  // and need them to be in the same state.
  ASSERT_EQ(declined.ok(), plain.ok());
  if (plain.ok()) {
    // A failure of this check prints neither value, so the callers set a trace that names the
    // method and input or answer concerned.
    EXPECT_TRUE(declined.value() == plain.value());
  } else {
    EXPECT_EQ(declined.error(), plain.error());
  }
}

// Crosses 12 inputs with 6 method ids, 72 pairs, instead of pairing each input with its own
// method. An input that suits one method is thus also tried on others, which supplies many of the
// refusals.
TEST_F(DecliningHooks, CallChecksAndRequestsAreTheGenericOnes) {
  // Inputs that pass and inputs that each check refuses.
  constexpr std::string_view kInputs[] = {
      R"({})",
      R"({"id": "a1b2c3"})",
      R"({"url": "https://www.linkedin.com/in/jane-doe-example"})",
      R"({"id": "a1b2c3", "url": "https://www.linkedin.com/in/jane-doe-example"})",
      R"({"id": 5})",
      R"({"id": "  "})",
      R"({"contact": {"fullName": {"any": {"include": ["Jane"]}}}, "size": 10, "page": 2})",
      R"({"account": {"industry": {"any": {"include": ["software"]}}}})",
      R"({"domain": "example.com"})",
      R"(null)",
      R"([])",
      R"("text")",
  };
  // These two counters show that the comparison had substance. If every request were refused,
  // equal errors alone would say nothing about the bodies that are built.
  int built = 0;
  int refused = 0;
  for (std::string_view method : kMethods) {
    for (std::string_view text : kInputs) {
      SCOPED_TRACE(std::string(method) + " " + std::string(text));
      const Value input = parse(text);
      expect_same(declined_.check_input(method, input), plain_.check_input(method, input));
      expect_same(declined_.check_call(method, input), plain_.check_call(method, input));
      // Kept in a variable because it is used twice, for the comparison and then for the count.
      const auto request = plain_.build_request(method, input);
      expect_same(declined_.build_request(method, input), request);
      // The conditional picks one of the two counters itself, not a copy, so the increment lands
      // on it.
      ++(request.ok() ? built : refused);
    }
  }
  // Both outcomes were compared, and the declining hooks were asked, so the
  // generic steps ran after them.
  EXPECT_GT(built, 0);
  // Without this a set of inputs that all pass would leave the refusals uncompared.
  EXPECT_GT(refused, 0);
  // Just a lower bound, since how often a call asks a hook is not what this test fixes. Zero would
  // mean that the hook was never consulted and the equal results proved nothing about declining.
  EXPECT_GT(calls_[kInputCheck], 0);
  EXPECT_GT(calls_[kRequestBody], 0);
}

// Answers of every shape the declared outputs, rules and paging read.
constexpr std::string_view kAnswers[] = {
    R"({"data": {"email": {"output": [{"address": "jane@example.com", "status": "VALID"}]},
                 "profile": {"full_name": "Jane Doe", "title": "CTO"}, "phone": "+1 555 0100"}})",
    R"({"data": {"email": null}})",
    R"({"email": {"address": "jane@example.com"}, "profile": {"full_name": "Jane"}})",
    R"({"content": [{"id": "p1"}, {"id": "p2"}], "last": false, "number": 0, "size": 2})",
    R"({"content": [], "last": true})",
    R"({"content": "none"})",
    R"({"message": "filter not served", "error": "bad"})",
    R"({})",
    R"(null)",
    R"([])",
    R"("text")",
};

// Compares both ways of mapping, with and without the call's input, for 6 ids, 11 answers and 2
// statuses. Answers that suit no method matter as well, since their errors must also be equal.
TEST_F(DecliningHooks, AnswersMapAndMissTheGenericWay) {
  // One input serves all the methods, as it is the answers that vary here. Both instances get the
  // same one, so it need not suit the method.
  const Value input = parse(R"({"id": "a1b2c3"})");
  int mapped = 0;
  for (std::string_view method : kMethods) {
    for (std::string_view text : kAnswers) {
      const Value answer = parse(text);
      // Each answer is mapped under a success and under a 404, so that a rule that depends on the
      // status is compared on both sides.
      for (std::uint16_t status : {200, 404}) {
        SCOPED_TRACE(std::string(method) + " " + std::to_string(status) + " " + std::string(text));
        const auto plain = plain_.map_answer(method, status, answer);
        expect_same(declined_.map_answer(method, status, answer), plain);
        expect_same(declined_.map_answer_with_input(method, status, answer, input),
                    plain_.map_answer_with_input(method, status, answer, input));
        // Adds one for a success and nothing for an error. The check after the loops then proves
        // that at least one answer was really mapped.
        mapped += plain.ok();
      }
      // Outside the status loop because a miss is judged from the answer alone. It gets the
      // recorded answer as it stands, not the mapped one.
      EXPECT_EQ(declined_.is_miss(method, answer), plain_.is_miss(method, answer));
    }
  }
  EXPECT_GT(mapped, 0);
  // Each of the four slots is checked by itself, so one that is no longer reached cannot hide
  // behind the calls of another.
  EXPECT_GT(calls_[kAnswerCheck], 0);
  EXPECT_GT(calls_[kAnswer], 0);
  EXPECT_GT(calls_[kExtractAnswer], 0);
  EXPECT_GT(calls_[kAnswerIsEmpty], 0);
}

// Each paging kind meets each form of state, so mismatched pairs such as a cursor kind with a page
// state are included, and their errors must be equal too.
TEST_F(DecliningHooks, PagingIsTheDeclaredOne) {
  // First and later positions for page and offset, so that a step onward is compared from the
  // start and from the middle of an import.
  const kit::PageState states[] = {
      {kit::PageState::Page{1}},
      {kit::PageState::Page{7}},
      {kit::PageState::Offset{0, 2}},
      {kit::PageState::Offset{20, 10}},
      {kit::PageState::Cursor{"next-abc"}},
  };
  for (kit::PagingKind kind :
       {kit::PagingKind::none, kit::PagingKind::cursor, kit::PagingKind::page, kit::PagingKind::offset}) {
    for (const kit::PageState& state : states) {
      for (std::string_view text : kAnswers) {
        SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + std::string(text));
        const Value answer = parse(text);
        expect_same(declined_.next_page(kind, state, answer), plain_.next_page(kind, state, answer));
      }
    }
  }
  // One slot serves all four kinds, so this shows that it was asked at least once, not that each
  // kind asked it.
  EXPECT_GT(calls_[kPages], 0);
}

// Covers an absent status and an absent answer as well as the ordinary pairs, since error_class
// accepts both.
TEST_F(DecliningHooks, ErrorsAreClassedTheGenericWay) {
  // The values include both sides of the step from 4xx to 5xx, 499 and 500, besides single
  // statuses that a rule may treat on its own.
  const std::optional<std::uint16_t> statuses[] = {std::nullopt, 400, 401, 402, 403, 404, 408, 429, 499, 500, 501, 503};
  for (const std::optional<std::uint16_t>& status : statuses) {
    for (std::string_view text : kAnswers) {
      // An absent status shows as 0 in the trace, a value that is not in the list above.
      SCOPED_TRACE(std::to_string(status.value_or(0)) + " " + std::string(text));
      const Value answer = parse(text);
      EXPECT_EQ(declined_.error_class(status, &answer), plain_.error_class(status, &answer));
      // The code and the message need a definite status, so without one the class alone is
      // compared.
      if (status) {
        EXPECT_EQ(declined_.error_code(*status, answer), plain_.error_code(*status, answer));
        EXPECT_EQ(declined_.error_message(*status, answer), plain_.error_message(*status, answer));
      }
    }
    // Once for each status and outside the inner loop, because with no answer there is no text to
    // vary.
    EXPECT_EQ(declined_.error_class(status, nullptr), plain_.error_class(status, nullptr));
  }
  EXPECT_GT(calls_[kErrorClass], 0);
  EXPECT_GT(calls_[kErrorCode], 0);
  EXPECT_GT(calls_[kErrorMessage], 0);
}

// No counter is checked here. These calls report what the declaration says, and the test asks just
// that the presence of hooks leaves it unchanged, for undeclared ids too.
TEST_F(DecliningHooks, DeclarationFactsAreTheSame) {
  EXPECT_EQ(declined_.provider_info(), plain_.provider_info());
  EXPECT_EQ(declined_.method_ids(), plain_.method_ids());
  for (std::string_view method : kMethods) {
    SCOPED_TRACE(std::string(method));
    EXPECT_EQ(declined_.method_result(method), plain_.method_result(method));
    EXPECT_EQ(declined_.is_tombstoned(method), plain_.is_tombstoned(method));
  }
}

}  // namespace
}  // namespace korvela::connectors

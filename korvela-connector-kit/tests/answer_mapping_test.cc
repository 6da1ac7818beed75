// Answer mapping: the declared outputs of a method and the provider's answer hooks.

#include "korvela-connector-kit/src/integration/answer_mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connector-kit/tests/answer_fixture.h"
#include "korvela-connector-kit/tests/json_text.h"
#include "korvela-connector-kit/tests/test_provider.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using testing::compact;
using testing::json_of;
using testing::kAnswerFixture;
using testing::TestProvider;
using Kind = model::OutputKindFile::Variant;

// Gives each caller a declaration of its own, which it may change without affecting another test.
catalog::ConnectorDeclaration fixture() { return testing::read_fixture(kAnswerFixture); }

// Maps one answer and returns the row as compact text, so that a comparison covers the order of
// the keys as well as the values.
std::string mapped(const ProviderIntegration& provider, std::string_view method, std::string_view answer,
                   std::uint16_t status = 200) {
  auto row = provider.map_answer(method, status, json_of(answer));
  if (!row) {
    // ASSERT_TRUE works only in a function that returns void, so the failure is recorded by hand
    // and the function leaves before the row is read.
    ADD_FAILURE() << "map_answer failed";
    return {};
  }
  return compact(*row);
}

// Runs the whole fixture through a provider. The rows begin with the fixed "provider" and
// "operation", which the outputs of the same names never replace, then hold the method's outputs
// in declared order, and last the file-level ones such as "company".
TEST(AnswerMapping, MapsTheDeclaredOutputsInOrder) {
  TestProvider provider(kAnswerFixture);
  struct Case {
    std::string_view name;
    std::string_view answer;
    std::string_view row;
  };
  // In the first case "score" stays 1.50 because the number output comes before the text output
  // that would give "high". "company" is absent there: "/contact" was found and has none, so the
  // "Outer" beside it is not looked at. In the third case "/contact" is missing, so "/mail" and
  // "/company" are read from the top of the answer.
  const Case cases[] = {
      {"every kind inside within",
       R"({"contact":{"email":"a@example.com","score":1.50,"verified":false,"tags":[],"id":4.0,"raw":null,)"
       R"("people":[{"name":"a"},{"name":""},{},{"name":"b"}],"valid":false,"score_text":"high"},)"
       R"("company":"Outer","file_email":"outer@example.com"})",
       R"({"provider":"fixture","operation":"lookup","email":"a@example.com","score":1.50,"verified":false,)"
       R"("tags":[],"id":"4","raw":null,"names":"a, b","verdict":"invalid"})"},
      // The shadowed file-level "email" stays out although the method's own found
      // nothing; "company" is read from the root that "within" chose.
      {"within found, file-level outputs read inside it",
       R"({"contact":{"company":"Inner","file_email":"inner@example.com"},"company":"Outer"})",
       R"({"provider":"fixture","operation":"lookup","company":"Inner"})"},
      {"within missing reads the whole answer",
       R"({"mail":"m@example.com","company":"Outer","file_email":"outer@example.com"})",
       R"({"provider":"fixture","operation":"lookup","email":"m@example.com","company":"Outer"})"},
      // An output of a key that an earlier one left out may still write it.
      {"a later output writes a key the earlier one left out", R"({"contact":{"score_text":"high"}})",
       R"({"provider":"fixture","operation":"lookup","score":"high"})"},
      {"within finds a value that holds nothing", R"({"contact":7})", R"({"provider":"fixture","operation":"lookup"})"},
      {"a null answer", "null", R"({"provider":"fixture","operation":"lookup"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(mapped(*provider, "lookup", c.answer), c.row);
  }
}

// One output of one kind over /a, then /b; the case's expectation is the compact
// text of what is written, or nothing.
struct KindCase {
  std::string_view name;
  model::OutputKindFile kind;
  std::string_view answer;
  // Without a value the key "out" must be absent from the row, which is not the same as the text
  // "null", a JSON null that was written.
  std::optional<std::string_view> written;
};

// The two empty members are the join pointer and the pair of texts for bool_text, which the other
// kinds leave unset.
model::OutputKindFile kind_of(Kind variant) { return {variant, {}, {}}; }
model::OutputKindFile join_over(std::string pointer) { return {Kind::join, std::move(pointer), {}}; }
// The first text stands for true and the second for false.
const model::OutputKindFile kValidity{Kind::bool_text, {}, {"valid", "invalid"}};

// Tests each output kind alone. A value that the kind cannot use does not end the search: for a
// number, {"a":"x","b":1E+3} passes over "x" and writes 1E+3 from the second pointer, with its
// spelling kept.
TEST(AnswerMapping, EachKindYieldsOnlyItsValues) {
  // The id cases mark the limits of turning a number into text. 1e3 is whole and becomes "1000",
  // 4.5 is not whole and gives nothing, and 1e20 is whole but too large. 9007199254740993 is 2^53
  // + 1, which a double cannot hold, so its last digit survives only if the written text is read.
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer can hold.
  const KindCase cases[] = {
      {"text: /a absent, /b taken", kind_of(Kind::text), R"({"b":"x"})", R"("x")"},
      {"text: empty /a passed over", kind_of(Kind::text), R"({"a":"","b":"x"})", R"("x")"},
      {"text: a blank counts", kind_of(Kind::text), R"({"a":" ","b":"x"})", R"(" ")"},
      {"text: not trimmed", kind_of(Kind::text), R"({"a":" x "})", R"(" x ")"},
      {"text on a number", kind_of(Kind::text), R"({"a":42})", std::nullopt},
      {"number keeps its written text", kind_of(Kind::number), R"({"a":1.50})", "1.50"},
      {"number on 1E+3", kind_of(Kind::number), R"({"a":"x","b":1E+3})", "1E+3"},
      {"number on a text", kind_of(Kind::number), R"({"a":"42"})", std::nullopt},
      {"bool on false", kind_of(Kind::bool_), R"({"a":false})", "false"},
      {"bool on a text", kind_of(Kind::bool_), R"({"a":"true"})", std::nullopt},
      {"array, also empty", kind_of(Kind::array), R"({"a":[]})", "[]"},
      {"array on an object", kind_of(Kind::array), R"({"a":{},"b":[1,"2"]})", R"([1,"2"])"},
      {"id 42", kind_of(Kind::id), R"({"a":42})", R"("42")"},
      {"id -7", kind_of(Kind::id), R"({"a":-7})", R"("-7")"},
      {"id -0", kind_of(Kind::id), R"({"a":-0})", R"("0")"},
      {"id 4.0", kind_of(Kind::id), R"({"a":4.0})", R"("4")"},
      {"id 12.0", kind_of(Kind::id), R"({"a":12.0})", R"("12")"},
      {"id 1e3", kind_of(Kind::id), R"({"a":1e3})", R"("1000")"},
      {"id 2^53 + 1 keeps its digits", kind_of(Kind::id), R"({"a":9007199254740993})", R"("9007199254740993")"},
      {"id 4.5", kind_of(Kind::id), R"({"a":4.5})", std::nullopt},
      {"id 1e20", kind_of(Kind::id), R"({"a":1e20})", std::nullopt},
      {"id past 64 bits", kind_of(Kind::id), R"({"a":18446744073709551616})", std::nullopt},
      {"id abc", kind_of(Kind::id), R"({"a":"abc"})", R"("abc")"},
      {"id empty text", kind_of(Kind::id), R"({"a":""})", std::nullopt},
      {"id true", kind_of(Kind::id), R"({"a":true})", std::nullopt},
      {"any at null", kind_of(Kind::any), R"({"a":null})", "null"},
      {"any at an empty text", kind_of(Kind::any), R"({"a":""})", R"("")"},
      {"any leading nowhere", kind_of(Kind::any), R"({"c":1})", std::nullopt},
      {"join over names", join_over("/name"), R"({"a":[{"name":"a"},{"name":""},{},{"name":"b"}]})", R"("a, b")"},
      {"join keeps repeats and blanks", join_over("/name"), R"({"a":[{"name":"a"},{"name":" "},{"name":"a"}]})",
       R"("a,  , a")"},
      {"join with the empty pointer", join_over(""), R"({"a":["a",7,"b"]})", R"("a, b")"},
      {"join over an empty array goes on", join_over(""), R"({"a":[],"b":["x"]})", R"("x")"},
      {"join over no texts goes on", join_over("/name"), R"({"a":[{"name":1}],"b":[{"name":"y"}]})", R"("y")"},
      {"join over a text", join_over(""), R"({"a":"a"})", std::nullopt},
      {"bool_text on false", kValidity, R"({"a":false})", R"("invalid")"},
      {"bool_text on true", kValidity, R"({"a":true})", R"("valid")"},
      {"bool_text on a text", kValidity, R"({"a":"false"})", std::nullopt},
  };
  catalog::ConnectorDeclaration declaration = fixture();
  // Without the file-level outputs a row can hold only "provider", "operation" and "out", which
  // the size check below depends on.
  declaration.outputs.clear();
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // With no "within", both pointers start at the top of the answer.
    declaration.methods[0].within.reset();
    // The one output under test replaces all of the method's own; its pointers are tried in this
    // order.
    declaration.methods[0].outputs = {{c.kind, "out", {"/a", "/b"}}};
    auto row = map_method_answer(declaration, "lookup", json_of(c.answer));
    ASSERT_TRUE(row);
    const Value* out = row->get("out");
    if (c.written) {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(compact(*out), *c.written);
    } else {
      // The message after << is built only when the check fails, and out is then not null, so it
      // may be dereferenced.
      EXPECT_EQ(out, nullptr) << compact(*out);
      // The two entries are "provider" and "operation"; a third would mean that something was
      // written under another key.
      EXPECT_EQ(row->if_object()->size(), 2u);
    }
  }
}

// The empty pointer stands for the value it is applied to. "/contact" does not exist in a null
// answer, so that value is the null itself: kind any writes it, while kind text finds no text and
// leaves its key out.
TEST(AnswerMapping, AnEmptyPointerReadsTheWholeAnswer) {
  catalog::ConnectorDeclaration declaration = fixture();
  declaration.methods[0].outputs = {{kind_of(Kind::any), "whole", {""}}, {kind_of(Kind::text), "text", {""}}};
  auto row = map_method_answer(declaration, "lookup", Value(nullptr));
  ASSERT_TRUE(row);
  EXPECT_EQ(compact(*row), R"({"provider":"fixture","operation":"lookup","whole":null})");
}

// With "/n" only the two objects holding "a" count, and the repeat is kept. The empty text, the
// array, the object without the key and the bare "c" are passed over. With the empty pointer each
// element is read itself, so "c" is the only text.
TEST(AnswerMapping, CollectsNonEmptyTextsInOrder) {
  const Value items = json_of(R"([{"n":"a"},{"n":""},{"n":["b"]},{},"c",{"n":"a"}])");
  const std::vector<std::string_view> texts = collect_texts_at_pointer(*items.if_array(), "/n");
  EXPECT_EQ(texts, (std::vector<std::string_view>{"a", "a"}));
  // Views into the values, not copies.
  EXPECT_EQ(texts[0].data(), items.if_array()->at(0).get("n")->if_string()->data());
  EXPECT_EQ(collect_texts_at_pointer(*items.if_array(), ""), (std::vector<std::string_view>{"c"}));
  EXPECT_TRUE(collect_texts_at_pointer({}, "/n").empty());
}

// Method names are compared with case, so "Lookup" does not find "lookup".
TEST(AnswerMapping, RefusesAMethodTheDeclarationLacks) {
  catalog::ConnectorDeclaration declaration = fixture();
  EXPECT_EQ(map_method_answer(declaration, "Lookup", Value(nullptr)).error(),
            IntegrationError::bad_value("integration method"));
  // A declared method without a catalog method is still mapped here; the operation
  // refuses it in the lookup first.
  declaration.catalog.methods.pop_back();
  // The declaration is moved into the provider, so the next check has to read it back from there.
  TestProvider provider(std::move(declaration));
  EXPECT_TRUE(map_method_answer(*provider.definition().declaration(), "status", Value(nullptr)));
  EXPECT_EQ(provider->map_answer("status", 200, Value(nullptr)).error(),
            IntegrationError::bad_value("integration method"));
}

// The row at status 200 is the yardstick. No hooks are set, so neither another status nor a call
// input may change it.
TEST(AnswerMapping, StatusAndInputLeaveTheMappingAlone) {
  TestProvider provider(kAnswerFixture);
  const Value answer = json_of(R"({"contact":{"email":"a@example.com"}})");
  const std::string at_200 = mapped(*provider, "lookup", compact(answer));
  // 0 is no HTTP status at all, and 404 and 500 are failures; the mapping must treat them like a
  // success.
  for (std::uint16_t status : {0, 201, 404, 500}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(mapped(*provider, "lookup", compact(answer), status), at_200);
    // The last input has an "email" of its own, which would show in the row if the input were read
    // as part of the answer.
    for (std::string_view input : {"null", R"({"name":"Ann"})", R"({"email":"other@example.com"})"}) {
      auto row = provider->map_answer_with_input("lookup", status, answer, json_of(input));
      ASSERT_TRUE(row);
      EXPECT_EQ(compact(*row), at_200);
    }
  }
}

TEST(AnswerMapping, AnswerErrorNamesTheAnswer) {
  std::string message = "no text in the answer";
  IntegrationError error = answer_error(message);
  // Clearing the source after the call shows that the error holds its own copy of the text; a view
  // would depend on what was just cleared.
  message.clear();
  EXPECT_EQ(error, IntegrationError::field_error(std::string("answer"), "no text in the answer"));
}

// What a fake hook slot does when it is called.
enum class Slot { empty, declines, fails, answers };

// One arrangement of the three hooks with the calls and the result it must lead to. An empty slot
// leaves the hook unset, so it never shows in calls, while a declining hook is called and recorded
// before it steps aside.
struct HookCase {
  std::string_view name;
  Slot check = Slot::empty;
  Slot answer = Slot::empty;
  Slot extract = Slot::empty;
  std::string_view method = "lookup";
  bool with_input = false;
  std::vector<std::string> calls = {};
  // The error's text, "hook" for the hook's own value, or "declared" for the mapping.
  std::string_view outcome = {};
};

// Builds hooks that record their call before they act, so that failing and declining ones are seen
// too. The slot is copied into each hook, but calls is held by reference and has to outlive the
// provider that owns the hooks.
ProviderHooks recording_hooks(const HookCase& c, std::vector<std::string>& calls) {
  ProviderHooks hooks;
  if (c.check != Slot::empty) {
    hooks.answer_check = [&calls, slot = c.check](std::string_view, std::uint16_t status,
                                                   const Value&) -> HookOutcome<platform::Done> {
      calls.push_back("check " + std::to_string(status));
      // Each hook fails with its own name as the text, so the error tells which of them ended the
      // run.
      if (slot == Slot::fails) return IntegrationError::bad_value("check");
      if (slot == Slot::declines) return kNotHandled;
      // A check has no row to give; Done only lets the mapping go on.
      return platform::Done{};
    };
  }
  if (c.answer != Slot::empty) {
    hooks.answer = [&calls, slot = c.answer](std::string_view, const Value&) -> HookOutcome<Value> {
      calls.push_back("answer");
      if (slot == Slot::fails) return IntegrationError::bad_value("answer");
      if (slot == Slot::declines) return kNotHandled;
      // A plain string cannot be mistaken for the declared mapping, whose row is an object.
      return Value("hook");
    };
  }
  if (c.extract != Slot::empty) {
    hooks.extract_answer = [&calls, slot = c.extract](std::string_view, std::uint16_t, const Value&,
                                                      const Value&) -> HookOutcome<Value> {
      calls.push_back("extract");
      if (slot == Slot::fails) return IntegrationError::bad_value("extract");
      if (slot == Slot::declines) return kNotHandled;
      return Value("hook");
    };
  }
  return hooks;
}

// The order under test is extraction, check, answer hook, declared mapping, with extraction taking
// part only when the call input is passed along. An error ends the run, and so does a value from
// the extraction or the answer hook. A decline moves on to the next step.
TEST(AnswerMapping, RunsTheHooksInOrder) {
  using Calls = std::vector<std::string>;
  // When all three hooks take part and the extraction and answer hooks decline, the record reads
  // "extract", "check 503", "answer" and the row is the declared one. The method "missing" has all
  // its hooks set and still expects an empty record, because the method is looked up first.
  const HookCase cases[] = {
      {.name = "no hooks", .outcome = "declared"},
      {.name = "a failing check stops before the answer hook",
       .check = Slot::fails,
       .answer = Slot::answers,
       .calls = Calls{"check 503"},
       .outcome = "check"},
      {.name = "a passing check, then the hook's value",
       .check = Slot::answers,
       .answer = Slot::answers,
       .calls = Calls{"check 503", "answer"},
       .outcome = "hook"},
      {.name = "a declining check, then a declining hook",
       .check = Slot::declines,
       .answer = Slot::declines,
       .calls = Calls{"check 503", "answer"},
       .outcome = "declared"},
      {.name = "an answer hook's error, from its one run",
       .answer = Slot::fails,
       .calls = Calls{"answer"},
       .outcome = "answer"},
      {.name = "an answer hook's value, from its one run",
       .answer = Slot::answers,
       .calls = Calls{"answer"},
       .outcome = "hook"},
      {.name = "a method the declaration lacks fails before any hook",
       .check = Slot::answers,
       .answer = Slot::answers,
       .extract = Slot::answers,
       .method = "missing",
       .with_input = true,
       .outcome = "integration method"},
      {.name = "the extraction's value",
       .check = Slot::answers,
       .answer = Slot::answers,
       .extract = Slot::answers,
       .with_input = true,
       .calls = Calls{"extract"},
       .outcome = "hook"},
      {.name = "the extraction's error",
       .extract = Slot::fails,
       .with_input = true,
       .calls = Calls{"extract"},
       .outcome = "extract"},
      {.name = "a declining extraction goes on to the answer",
       .check = Slot::answers,
       .answer = Slot::declines,
       .extract = Slot::declines,
       .with_input = true,
       .calls = Calls{"extract", "check 503", "answer"},
       .outcome = "declared"},
      {.name = "map_answer never extracts",
       .answer = Slot::declines,
       .extract = Slot::answers,
       .calls = Calls{"answer"},
       .outcome = "declared"},
  };
  const Value answer = json_of(R"({"contact":{"email":"a@example.com"}})");
  for (const HookCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Made anew for each case and declared ahead of the provider, so it is destroyed after the
    // hooks that refer to it.
    std::vector<std::string> calls;
    TestProvider provider(kAnswerFixture, recording_hooks(c, calls));
    // The status 503 must reach the check hook unchanged, and it does not keep the declared
    // mapping from running.
    auto row = c.with_input ? provider->map_answer_with_input(c.method, 503, answer, Value(nullptr))
                            : provider->map_answer(c.method, 503, answer);
    // Comparing the whole list also catches a hook that runs twice or out of turn, whatever the
    // result was.
    EXPECT_EQ(calls, c.calls);
    if (c.outcome == "hook") {
      ASSERT_TRUE(row);
      EXPECT_EQ(*row, Value("hook"));
    } else if (c.outcome == "declared") {
      ASSERT_TRUE(row);
      EXPECT_EQ(compact(*row), R"({"provider":"fixture","operation":"lookup","email":"a@example.com"})");
    } else {
      // ASSERT_FALSE leaves the test at once, so error() is not called on a row that succeeded.
      ASSERT_FALSE(row);
      // For the failing cases the outcome is the very text that the error must carry.
      EXPECT_EQ(row.error(), IntegrationError::bad_value(c.outcome));
    }
  }
}

// The provider is built with no declaration but with every hook ready to answer. Both calls must
// still fail with the declaration error, so a hook cannot stand in for a missing declaration.
TEST(AnswerMapping, AnAbsentDeclarationFailsBeforeAnyHook) {
  std::vector<std::string> calls;
  const HookCase every{.name = "every slot", .check = Slot::answers, .answer = Slot::answers, .extract = Slot::answers};
  TestProvider provider(std::nullopt, recording_hooks(every, calls));
  EXPECT_EQ(provider->map_answer("lookup", 200, Value(nullptr)).error(),
            IntegrationError::bad_value("integration declaration"));
  EXPECT_EQ(provider->map_answer_with_input("lookup", 200, Value(nullptr), Value(nullptr)).error(),
            IntegrationError::bad_value("integration declaration"));
  // Covers both calls above, since the hooks share one record.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace korvela::kit

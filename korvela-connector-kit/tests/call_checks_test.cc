// check_input, check_call and build_request over a fixture provider and the
// installed declarations, and the request record's wiping.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "declaration-catalog/builtin_declarations.h"
#include "declaration-catalog/provider_pack.h"
#include "korvela-connector-kit/src/integration/call_checks.h"
#include "korvela-connector-kit/src/integration/find_method.h"
#include "korvela-connector-kit/src/integration/load_connector_catalog.h"
#include "korvela-connector-kit/src/integration/provider_registry.h"
#include "korvela-connector-kit/src/integration/provider_request.h"
#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connector-kit/tests/call_fixture.h"
#include "korvela-connector-kit/tests/test_provider.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/testing/deep_json.h"

namespace korvela::kit {
namespace {

using catalog::IntegrationError;
using platform::json::Value;
using testing::TestProvider;

// Parses test input. Text that does not parse marks the test as failed but does not stop it, and
// the caller goes on with a JSON null.
Value json(std::string_view text) {
  auto value = platform::json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : Value();
}

// "ok", or the text of a BadValue (any other kind is shown as such).
template <class R>
std::string outcome(const R& result) {
  // Reduces results of different value types to one text, so a single table column can hold the
  // expected outcome of several operations. The text is copied out of the error, so a temporary
  // result may be passed in.
  if (result.ok()) return "ok";
  if (const auto* bad = result.error().template get<IntegrationError::BadValue>()) return std::string(bad->text);
  return "kind " + std::to_string(result.error().kind_number());
}

// Reads the fixture afresh on each call, so a test may change the declaration it gets, as the
// removed-provider test does with its tombstones, without touching another test.
catalog::ConnectorDeclaration fixture() { return testing::call_fixture(testing::read_fixture(testing::kCallFixture)); }

// Slots that record their calls and act on markers in the call input.
struct Recorder {
  // One entry per hook call, in call order: the slot name, then the method id, or for query_text
  // the field's input key (not its wire name).
  std::vector<std::string> calls;

  // The lambdas hold a pointer to this Recorder, so it must outlive the provider that takes the
  // hooks. The tests declare it first for that reason: locals are destroyed in reverse order.
  ProviderHooks hooks() {
    ProviderHooks hooks;
    hooks.input_check = [this](std::string_view method, const Value& input) -> HookOutcome<platform::Done> {
      calls.push_back("input_check " + std::string(method));
      // Only the presence of "reject" counts, so true and 1 act alike. Without it the hook answers
      // kNotHandled and the call goes on to its next step.
      if (input.get("reject") != nullptr) return IntegrationError::bad_value("hook check");
      return kNotHandled;
    };
    // Four answers: no "body_mode" leaves the body to the declared fields, "fail" is an error,
    // "null" is a handled JSON null, and anything else, such as "value", gives the hooked object.
    hooks.request_body = [this](std::string_view method, const Value& input) -> HookOutcome<Value> {
      calls.push_back("request_body " + std::string(method));
      const Value* mode = input.get("body_mode");
      if (mode == nullptr) return kNotHandled;
      if (*mode == Value("fail")) return IntegrationError::bad_value("hook body");
      // A JSON null is an answer, unlike kNotHandled: request_body turns it into a request without
      // a body instead of falling back to the declared fields.
      if (*mode == Value("null")) return Value();
      return json(R"({"hooked":true})");
    };
    // The text of a query field named in the input's "query_text": a string, or
    // null for an error.
    hooks.query_text = [this](std::string_view, const RequestField& field,
                              const Value& input) -> HookOutcome<std::string> {
      calls.push_back("query_text " + std::string(field.input));
      const Value* texts = input.get("query_text");
      // Both levels may be missing: no "query_text" member at all, or one without this field's
      // key. Either way the field is read by its own kind.
      const Value* text = texts != nullptr ? texts->get(field.input) : nullptr;
      if (text == nullptr) return kNotHandled;
      if (text->is_null()) return IntegrationError::bad_value("hook query");
      // The result is dereferenced untested, so a "query_text" entry must be a string or null.
      return *text->if_string();
    };
    return hooks;
  }
};

// Many inputs are wrong in more than one way, and the expected text tells which step ran first.
// For example {"item": "a1"} lacks both q and note, and "q" is reported because declared fields
// are read before implied ones.
TEST(CallChecks, TheFirstFailingStepWinsInBothOperations) {
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view check;  // check_input's outcome
    std::string_view build;  // build_request's outcome
  };
  // An error names the step that refused. A blank item fails while it is read and gives the input
  // key "item"; "a.b" reads as text, but the id kind allows no dot in a path, so
  // path_placeholder_text gives the wire name "item_id". The "mode" rows show that an absent
  // choice is accepted while a present one that matches no choice fails. In "search", a blank alt2
  // leaves its group unmet; with both alt and alt2 given the group is met and the missing term is
  // reported instead.
  const Case cases[] = {
      {"nope", "{}", "integration method", "integration method"},
      {"Post", "{}", "integration method", "integration method"},
      {"old", R"({"reject": true})", "connector_method_removed", "connector_method_removed"},
      // The provider's input check comes before the path fields.
      {"post", R"({"reject": true})", "hook check", "hook check"},
      // A path field is required although its input is optional.
      {"post", R"({"body_mode": "fail"})", "item", "item"},
      {"post", R"({"item": " "})", "item", "item"},
      {"post", R"({"item": "a.b"})", "item_id", "item_id"},
      {"post", R"({"item": [1]})", "item", "item"},
      // The body hook comes before the other fields, and its body stands for them.
      {"post", R"({"item": "a1", "body_mode": "fail"})", "hook body", "hook body"},
      {"post", R"({"item": "a1", "body_mode": "value"})", "ok", "ok"},
      {"post", R"({"item": "a1", "body_mode": "null", "mode": "Deep"})", "ok", "ok"},
      // Then the fields in list order: declared ones, then the required implied ones.
      {"post", R"({"item": "a1"})", "q", "q"},
      {"post", R"({"item": "a1", "q": 5, "note": "n"})", "q", "q"},
      {"post", R"({"item": "a1", "q": "x"})", "note", "note"},
      {"post", R"({"item": "a1", "q": "x", "note": "n", "mode": "Deep"})", "mode", "mode"},
      {"post", R"({"item": 12.0, "q": "x", "note": "n"})", "ok", "ok"},
      // Optional values that do not convert are left out.
      {"post", R"({"item": "a1", "q": "x", "note": "n", "n": "abc", "yes": 1, "extra": 5})", "ok", "ok"},
      // A query field's text from the hook stands for its kind's reading, required or a choice.
      {"post", R"({"item": "a1", "note": "n", "query_text": {"q": "five"}})", "ok", "ok"},
      {"post", R"({"item": "a1", "q": "x", "note": "n", "mode": "Deep", "query_text": {"mode": "Deep"}})", "ok", "ok"},
      {"post", R"({"item": "a1", "q": "x", "note": "n", "query_text": {"n": null}})", "hook query", "hook query"},
      // The one_of groups come before the fields, and build_request has no such step.
      {"search", "{}", "alt", "term"},
      {"search", R"({"alt": "x", "alt2": " "})", "alt", "term"},
      {"search", R"({"alt": "x", "alt2": "y"})", "term", "term"},
      {"search", R"({"term": "t"})", "ok", "ok"},
      // What only a request can get wrong.
      {"search", R"({"term": "t", "filter": "f"})", "ok", "declared request field"},
      {"search", R"({"term": "t", "filter": "f", "body_mode": "value"})", "ok", "ok"},
      {"unfilled", R"({"id": "x"})", "ok", "declared path"},
      {"unfilled", "{}", "id", "id"},
      {"placed", R"({"id": "x"})", "ok", "ok"},
      {"placed", R"({"id": ".."})", "id", "id"},
      // A call input that is no object holds no values.
      {"post", R"(["item", "q", "note"])", "item", "item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    Recorder recorder;
    TestProvider provider(fixture(), recorder.hooks());
    const Value input = json(c.input);
    // The input is only lent to the provider. This copy is compared after the calls to show that
    // none of them changed it.
    const Value before = input;
    EXPECT_EQ(outcome(provider->check_input(c.method, input)), c.check);
    // check_call shares check_input's column because the Recorder sets no instance_url hook. With
    // one set, check_call reads the URL before it looks up the method, and the two can differ.
    EXPECT_EQ(outcome(provider->check_call(c.method, input)), c.check);
    EXPECT_EQ(outcome(provider->build_request(c.method, input)), c.build);
    EXPECT_EQ(input, before);
  }
}

// A call input deeper than the JSON reader reads is refused once the method is
// found, before any hook or field sees it; the member at fault is named by its
// declared key, and anything else as the input as a whole. One level less is
// read as before.
TEST(CallChecks, AnInputDeeperThanTheReaderReadsIsRefusedFirst) {
  struct Case {
    std::string_view method;
    std::string_view input;  // where "deep" stands, a value of that many levels goes
    std::string_view key;    // empty: the deep value is the whole input
    std::size_t levels;
    std::string_view outcome;
  };
  constexpr std::string_view kComplete = R"({"item": "a1", "q": "x", "note": "n"})";
  // The limit counts the whole input, 128 levels in all. Under a member the enclosing object is
  // one of them, so 127 levels pass (127 + 1 = 128) and 128 are refused. With no key the deep
  // value is the input itself, so 128 pass the depth test and fail only later at "item", and 129
  // are refused.
  const Case cases[] = {
      {"post", kComplete, "extra", 127, "ok"},
      {"post", kComplete, "extra", 128, "extra"},
      {"post", kComplete, "tags", 100000, "tags"},
      {"post", kComplete, "undeclared", 128, "provider input"},
      {"post", "{}", "note", 100000, "note"},
      // Before the provider's input check and the path fields.
      {"post", R"({"reject": true})", "extra", 128, "extra"},
      {"post", R"({"item": "a.b"})", "extra", 128, "extra"},
      // After the method lookup and the removed-method test.
      {"nope", "{}", "extra", 100000, "integration method"},
      {"old", "{}", "extra", 100000, "connector_method_removed"},
      // An input that is no object holds no values, but it too is read no deeper.
      {"post", "", "", 128, "item"},
      {"post", "", "", 129, "provider input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input) + " " + std::string(c.key) + " " +
                 std::to_string(c.levels));
    // Built in memory rather than from text, because json() goes through the reader, which would
    // not read the deeper values.
    Value input = platform::testing::nested_value(c.levels, Value("x"));
    if (!c.key.empty()) {
      Value deep = std::move(input);
      input = json(c.input);
      // The member is added after parsing. A row with a key needs an input text that is an object,
      // because the pointer from if_object is used untested.
      input.if_object()->set(std::string(c.key), std::move(deep));
    }
    Recorder recorder;
    TestProvider provider(fixture(), recorder.hooks());
    EXPECT_EQ(outcome(provider->check_input(c.method, input)), c.outcome);
    EXPECT_EQ(outcome(provider->check_call(c.method, input)), c.outcome);
    // The two operations that add a connection or a credential to the input apply the same depth
    // test and give the same outcome.
    EXPECT_EQ(outcome(provider->input_with_connection(c.method, input, std::nullopt)), c.outcome);
    EXPECT_EQ(outcome(provider->input_with_credential(c.method, input, "key")), c.outcome);
    EXPECT_EQ(outcome(provider->build_request(c.method, input)), c.outcome);
    // The calls of all five operations have gathered in one list, so an empty list means that none
    // of them reached a hook. Rows ending in "ok" or "item" pass the depth test and do run hooks,
    // so they are left out.
    if (c.outcome != "ok" && c.outcome != "item") {
      EXPECT_TRUE(recorder.calls.empty());
    }
  }
}

// The recorded lists are compared whole, so a missing call, an extra call and a changed order each
// fail the test.
TEST(CallChecks, HooksRunAtTheirStepsOnly) {
  using Calls = std::vector<std::string>;
  struct Case {
    std::string_view method;
    std::string_view input;
    Calls check;  // the slots one check_input calls
    Calls build;  // and one build_request
  };
  // A list ends where the call stopped. {"item": "a"} stops at the missing q, so n, mode and fast
  // are not asked for; a body from the hook leaves no query field to ask for. For "search" with {}
  // the check list is empty, since the one_of groups are tested even before the provider's input
  // check.
  const Case cases[] = {
      {"nope", "{}", {}, {}},
      {"old", "{}", {}, {}},
      {"post", R"({"reject": true})", {"input_check post"}, {"input_check post"}},
      {"post", "{}", {"input_check post"}, {"input_check post"}},
      {"post", R"({"item": "a"})", {"input_check post", "request_body post", "query_text q"},
       {"input_check post", "request_body post", "query_text q"}},
      // The query text is asked for the query fields only.
      {"post", R"({"item": "a", "q": "x", "note": "n"})",
       {"input_check post", "request_body post", "query_text q", "query_text n", "query_text mode", "query_text fast"},
       {"input_check post", "request_body post", "query_text q", "query_text n", "query_text mode", "query_text fast"}},
      {"post", R"({"item": "a", "body_mode": "value"})", {"input_check post", "request_body post"},
       {"input_check post", "request_body post"}},
      // build_request has no one_of step.
      {"search", "{}", {}, {"input_check search", "request_body search", "query_text term"}},
      // The declared path is tested before the body hook.
      {"unfilled", R"({"id": "x"})", {"input_check unfilled", "request_body unfilled"}, {"input_check unfilled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    Recorder recorder;
    TestProvider provider(fixture(), recorder.hooks());
    (void)provider->check_input(c.method, json(c.input));
    EXPECT_EQ(recorder.calls, c.check);
    // Leaves only build_request's calls for the second comparison.
    recorder.calls.clear();
    (void)provider->build_request(c.method, json(c.input));
    EXPECT_EQ(recorder.calls, c.build);
  }
}

// The method accepts n alone, a and b together, or c alone. A key counts as given only when its
// value converts by the field's kind, so presence is not enough. The fields list names n and c
// only; a and b are read as implied text.
TEST(CallChecks, OneOfGroupsReadByTheFieldKinds) {
  constexpr std::string_view kGroups = R"({
    "format": 2, "provider": "fixture", "version": 1, "tier": "community",
    "base_url": "https://api.example.com", "auth": {"header": {"name": "X-Key", "prefix": ""}},
    "resend": "until_received", "name": "Fixture", "category": "enrichment", "logo": "fixture.svg",
    "methods": [
      {"id": "m", "label": "M", "description": "Groups.", "kind": "provider_action",
       "verb": "POST", "path": "/m",
       "inputs": [{"key": "a", "type": "string", "description": "A"},
                  {"key": "b", "type": "string", "description": "B"},
                  {"key": "n", "type": "integer", "description": "N"},
                  {"key": "c", "type": "string", "description": "C"}],
       "one_of": [["n"], ["a", "b"], ["c"]],
       "fields": [{"input": "n", "in": "body", "kind": "integer"},
                  {"input": "c", "in": "body", "kind": {"choice": ["x", "y"]}}]}
    ]
  })";
  catalog::ConnectorDeclaration d = testing::read_fixture(kGroups);
  auto found = find_method(d, "m");
  ASSERT_TRUE(found);
  struct Case {
    std::string_view input;
    bool met;
  };
  // The rows about a and b carry "c": "z" on purpose: without it the absent c would read as its
  // first choice "x" and meet the third group alone. With it, {"a": 1, "b": "y"} is unmet because
  // 1 is no text, and a blank b fails the pair in the same way.
  const Case cases[] = {
      {R"({"n": 7.0})", true},
      {R"({"n": "x", "c": "z"})", false},  // c is read as a choice: "z" is none of them
      {R"({"a": "x", "b": " ", "c": "z"})", false},
      {R"({"a": "x", "b": "y", "c": "z"})", true},  // implied text fields
      {R"({"a": 1, "b": "y", "c": "z"})", false},
      {"{}", true},  // an absent choice gives its first choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    // The groups are passed apart from the method, which lets the assertions below try lists that
    // the declaration does not hold.
    EXPECT_EQ(check_one_of_groups(found->method.one_of, found->method, found->declared, json(c.input)), c.met);
  }
  // A group without keys has nothing left to fail, so it is met even though the group before it is
  // not.
  const std::vector<std::vector<std::string>> empty_group = {{"missing_field"}, {}};
  EXPECT_TRUE(check_one_of_groups(empty_group, found->method, found->declared, json("{}")));
  // A key that is neither a declared field nor a top-level input cannot be met, although the call
  // input holds a text under it.
  const std::vector<std::vector<std::string>> unknown_key = {{"zz"}};
  EXPECT_FALSE(check_one_of_groups(unknown_key, found->method, found->declared, json(R"({"zz": "x"})")));
  // With no groups there is no condition, so even an input that is no object passes.
  EXPECT_TRUE(check_one_of_groups({}, found->method, found->declared, json("[]")));
}

// Copies the headers into plain pairs in sending order. Repeated names would stay separate, so a
// comparison covers order and count as well as the texts.
std::vector<std::pair<std::string, std::string>> headers_of(const ProviderRequest& request) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const ProviderHeader& h : request.headers) out.emplace_back(h.name.view(), h.value.view());
  return out;
}

TEST(BuildRequest, FillsPathQueryBodyAndHeaders) {
  TestProvider provider(fixture(), {}, "https://override.example//");
  // Each value exercises one conversion: " +3 " becomes the integer 3, "TRUE" sends the flag's
  // text "1", "x, y" splits into two trimmed texts, and " n " is trimmed. The absent mode falls
  // back to "regular", and "ignored", which the method does not declare, is dropped.
  const Value input = json(R"({
    "item": 12, "q": "a b&c", "n": " +3 ", "fast": "TRUE", "tags": "x, y", "count": "2.50",
    "on": "true", "yes": false, "count_again": 9, "note": " n ", "extra": "e", "ignored": 1
  })");
  auto request = provider->build_request("post", input);
  ASSERT_TRUE(request.ok()) << outcome(request);
  // The item 12 fills both placeholders, both trailing slashes of the override are gone, and in
  // the query the space becomes %20 and the "&" inside the value %26, so it cannot start a new
  // pair.
  EXPECT_EQ(request->url.view(), "https://override.example/items/12/copy/12?q=a%20b%26c&n=3&mode=regular&fast=1");
  EXPECT_EQ(request->verb, model::Verb::post);
  EXPECT_FALSE(request->timeout_ms.has_value());
  ASSERT_TRUE(request->body.has_value());
  // A later field with the same wire name replaces the value in its place.
  EXPECT_EQ(platform::json::write_compact(*request->body),
            R"({"tags":["x","y"],"count":9,"on":true,"source":"api","yes":false,"note":"n","extra":"e"})");
  // The content type stands last because build_request appends it after the declared and the fixed
  // headers, and only when there is a body.
  EXPECT_EQ(headers_of(*request), (std::vector<std::pair<std::string, std::string>>{
                                      {"X-Client", "fixture"}, {"Content-Type", "application/json"}}));
  // The same call builds the same request again.
  EXPECT_TRUE(*request == *provider->build_request("post", input));
}

TEST(BuildRequest, BodiesByVerbAndHook) {
  constexpr std::array<FixedHeader, 1> kFixed = {{{"fixed-version", "2023-06-01"}}};
  struct Case {
    std::string_view method;
    std::string_view input;
    std::string_view url;   // after the base URL
    std::string_view body;  // compact JSON, or "none"
  };
  // A hook body stands for the query as well as the body fields: with "body_mode" set, q is given
  // in one row yet the URL ends at the path. The GET method "search" sends a hook body too,
  // whatever its verb. "on": "maybe" does not read as a boolean, so its default false is sent. The
  // slash in "a/b" becomes %2F and stays inside its one path segment.
  const Case cases[] = {
      // POST without body values still sends {}.
      {"post", R"({"item": "a", "q": "x", "note": "n", "on": "maybe"})", "/items/a/copy/a?q=x&mode=regular",
       R"({"on":false,"source":"api","note":"n"})"},
      {"post", R"({"item": "a", "body_mode": "null", "q": "x"})", "/items/a/copy/a", "none"},
      {"post", R"({"item": "a", "body_mode": "value"})", "/items/a/copy/a", R"({"hooked":true})"},
      // The hook's text is encoded like any query value; body fields never ask for one.
      {"post", R"({"item": "a", "q": "x", "note": "n", "n": " +3 ", "query_text": {"n": "a b&c", "tags": "t"}})",
       "/items/a/copy/a?q=x&n=a%20b%26c&mode=regular", R"({"on":false,"source":"api","note":"n"})"},
      {"search", R"({"term": "t"})", "/search?term=t", "none"},
      {"search", R"({"term": "t", "body_mode": "value"})", "/search", R"({"hooked":true})"},
      // The authentication's placeholder stays, braces and all.
      {"placed", R"({"id": "a/b"})", "/p/a%2Fb/{account}", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::string(c.input));
    Recorder recorder;
    ProviderHooks hooks = recorder.hooks();
    hooks.fixed_headers = kFixed;
    TestProvider provider(fixture(), std::move(hooks));
    auto request = provider->build_request(c.method, json(c.input));
    ASSERT_TRUE(request.ok()) << outcome(request);
    EXPECT_EQ(request->url.view(), "https://api.example.com" + std::string(c.url));
    EXPECT_EQ(request->body ? platform::json::write_compact(*request->body) : "none", c.body);
    // The order build_request adds them in: declared headers, then the provider's fixed ones.
    std::vector<std::pair<std::string, std::string>> headers = {{"X-Client", "fixture"},
                                                                {"fixed-version", "2023-06-01"}};
    // Present exactly when a body is, so the rows marked "none" must not carry it.
    if (request->body) headers.emplace_back("Content-Type", "application/json");
    EXPECT_EQ(headers_of(*request), headers);
  }
}

TEST(BuildRequest, BaseUrlsLoseEveryTrailingSlash) {
  struct Case {
    std::optional<std::string> override_url;
    std::string_view url;
  };
  // build_request asks whether an override is present, not whether it holds text. An empty one
  // therefore replaces the declared base URL, and the result starts at the path; "/" gives the
  // same once its slash is removed.
  const Case cases[] = {
      {std::nullopt, "https://api.example.com/search?term=t"},
      {"https://o.example///", "https://o.example/search?term=t"},
      {"", "/search?term=t"},  // an empty override is still present
      {"/", "/search?term=t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override_url.value_or("(none)"));
    TestProvider provider(fixture(), {}, c.override_url);
    auto request = provider->build_request("search", json(R"({"term": "t"})"));
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->url.view(), c.url);
  }
}

TEST(BuildRequest, AnInstanceUrlHookGivesTheBaseUrl) {
  Recorder recorder;
  ProviderHooks hooks = recorder.hooks();
  hooks.instance_url = [&](const Value& input) -> HookOutcome<std::string> {
    recorder.calls.push_back("instance_url");
    auto url = required_text_input(input, "instance_url");
    if (!url) return IntegrationError::bad_value("instance_url");
    return std::string(*url);
  };
  // The override is set as well, to show that the hook's URL wins over it.
  TestProvider provider(fixture(), std::move(hooks), "https://override.example");

  // check_call reads the instance URL before the method is looked up; check_input
  // does not read it at all.
  EXPECT_EQ(outcome(provider->check_call("nope", json("{}"))), "instance_url");
  EXPECT_EQ(outcome(provider->check_input("search", json(R"({"term": "t"})"))), "ok");
  EXPECT_EQ(outcome(provider->check_call("search", json(R"({"term": "t"})"))), "instance_url");
  // With a readable instance URL the call gets as far as the method lookup, which then fails.
  EXPECT_EQ(outcome(provider->check_call("nope", json(R"({"instance_url": "https://i.example"})"))),
            "integration method");

  recorder.calls.clear();
  // build_request finds the method first, then reads the instance URL, and only then walks the
  // call.
  EXPECT_EQ(outcome(provider->build_request("search", json(R"({"term": "t"})"))), "instance_url");
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"instance_url"});  // before the input check
  auto request = provider->build_request("search", json(R"({"term": "t", "instance_url": " https://i.example/ "})"));
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request->url.view(), "https://i.example/search?term=t");
}

TEST(CallChecks, AGuardedUrlInputPassesTheGuardBeforeTheInputCheck) {
  Recorder recorder;
  ProviderHooks hooks = recorder.hooks();
  // Naming an input key here makes that input required and sends its URL through the guard before
  // the provider's own input check.
  hooks.guarded_url_input = "url";
  TestProvider provider(fixture(), std::move(hooks));
  struct Case {
    std::string_view input;
    std::string_view outcome;
    bool input_check_ran;
  };
  const Case cases[] = {
      {R"({"term": "t"})", "url", false},
      {R"({"term": "t", "url": " "})", "url", false},
      {R"({"term": "t", "url": "http://example.com/"})", "custom http endpoint", false},
      {R"({"term": "t", "url": "https://10.0.0.1/"})", "custom http endpoint", false},
      {R"({"term": "t", "url": " https://example.com/page "})", "ok", true},
      {R"({"term": "t", "url": "https://example.com/", "reject": 1})", "hook check", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    // One provider serves all rows, and build_request at the end of the previous row has recorded
    // calls too, so the list must start empty here.
    recorder.calls.clear();
    EXPECT_EQ(outcome(provider->check_input("search", json(c.input))), c.outcome);
    // The emptiness test comes first because front() on an empty vector is undefined.
    EXPECT_EQ(!recorder.calls.empty() && recorder.calls.front() == "input_check search", c.input_check_ran);
    EXPECT_EQ(outcome(provider->build_request("search", json(c.input))), c.outcome);
  }
}

TEST(CallChecks, EveryMethodOfARemovedProviderIsRemoved) {
  catalog::ConnectorDeclaration d = fixture();
  // The id "*" covers all methods of the provider, so no tombstone per method is needed.
  d.tombstones = {{"*", "retired", 1, std::nullopt}};
  TestProvider provider(std::move(d));
  for (std::string_view method : {"post", "search", "old"}) {
    SCOPED_TRACE(std::string(method));
    // "post" with {} would otherwise fail at "item", so this also shows that removal is tested
    // before the input is read.
    EXPECT_EQ(outcome(provider->check_input(method, json("{}"))), "connector_method_removed");
    EXPECT_EQ(outcome(provider->build_request(method, json("{}"))), "connector_method_removed");
  }
  // The lookup comes before the removal test: an id that the provider never declared stays unknown
  // rather than removed.
  EXPECT_EQ(outcome(provider->check_input("nope", json("{}"))), "integration method");

  // A provider whose declaration is absent fails with that error before any method is looked up.
  TestProvider absent(std::nullopt);
  EXPECT_EQ(outcome(absent->check_call("post", json("{}"))), "integration declaration");
  EXPECT_EQ(outcome(absent->build_request("post", json("{}"))), "integration declaration");
}

TEST(ProviderRequestRecord, WipingEmptiesEveryTextAndKeepsTheShape) {
  ProviderRequest request;
  request.url.append("https://api.example.com/x?key=secret");
  // Names of different lengths, so that both a text short enough for an inline buffer and one that
  // needs heap memory are wiped.
  for (std::string_view name : {"A", "Authorization", "X-Long-Header-Name-Beyond-Any-Inline-Buffer"}) {
    request.headers.push_back({platform::secret::SecretString(name), platform::secret::SecretString("Bearer t")});
  }
  request.body = json(R"({"a": ["s", 1, {"b": "t"}]})");
  request.timeout_ms = 5;
  request.verb = model::Verb::post;
  wipe_request(request);
  EXPECT_TRUE(request.url.empty());
  ASSERT_EQ(request.headers.size(), 3u);
  for (const ProviderHeader& header : request.headers) {
    EXPECT_TRUE(header.name.empty());
    EXPECT_TRUE(header.value.empty());
  }
  ASSERT_TRUE(request.body.has_value());
  // The strings "s" and "t" are emptied at their depth, while the member names, the number 1 and
  // the nesting stay.
  EXPECT_EQ(platform::json::write_compact(*request.body), R"({"a":["",1,{"b":""}]})");
  EXPECT_EQ(request.timeout_ms, 5u);
  EXPECT_EQ(request.verb, model::Verb::post);
}

// The installed declarations, through the registry of the installed pack.

const ProviderIntegration& provider_of(const ProviderRegistry& registry, std::string_view id) {
  for (const ProviderRegistration& r : registry.entries) {
    if (r.id == id) return *r.provider;
  }
  ADD_FAILURE() << "no provider " << id;
  return *registry.entries.front().provider;
}

ProviderRegistry installed_registry() {
  // Loading comes first because it installs the pack read below. EXPECT is used since GoogleTest's
  // ASSERT macros work only in functions that return void.
  EXPECT_TRUE(load_connector_catalog());
  const catalog::ProviderPack* pack = catalog::installed_provider_pack();
  if (pack == nullptr) {
    ADD_FAILURE() << "no pack";
    // The empty registry is caught by each caller's ASSERT_FALSE before a provider is looked up.
    return {};
  }
  return pack->build_registry(std::nullopt);
}

TEST(BuiltInDeclarations, MillionverifierAndAdyntelCalls) {
  const ProviderRegistry registry = installed_registry();
  ASSERT_FALSE(registry.entries.empty());
  const ProviderIntegration& millionverifier = provider_of(registry, "millionverifier");
  auto request = millionverifier.build_request("email_validation", json(R"({"email": " a b@example.com "})"));
  ASSERT_TRUE(request.ok()) << outcome(request);
  EXPECT_EQ(request->verb, model::Verb::get);
  // The email is trimmed at its ends, while its inner space becomes %20 and "@" becomes %40. The
  // timeout pair is sent although the input does not name it.
  EXPECT_EQ(request->url.view(), "https://api.millionverifier.com/api/v3?email=a%20b%40example.com&timeout=20");
  // A GET without a hook body has no body and so no content type, and build_request adds no
  // credential, which leaves the list empty.
  EXPECT_TRUE(request->headers.empty());
  EXPECT_FALSE(request->body.has_value());
  EXPECT_EQ(outcome(millionverifier.build_request("email_validation", json("{}"))), "email");
  EXPECT_EQ(outcome(millionverifier.check_input("email_validation", json("{}"))), "email");

  const ProviderIntegration& adyntel = provider_of(registry, "adyntel");
  // An empty input is reported under company_domain, yet facebook_page_id alone is enough, so the
  // domain is not required in itself.
  EXPECT_EQ(outcome(adyntel.check_input("meta_ads", json("{}"))), "company_domain");
  EXPECT_EQ(outcome(adyntel.check_input("meta_ads", json(R"({"facebook_page_id": "123"})"))), "ok");
}

TEST(BuiltInDeclarations, AnthropicsVersionHeaderComesBeforeTheContentType) {
  const ProviderRegistry registry = installed_registry();
  ASSERT_FALSE(registry.entries.empty());
  auto request = provider_of(registry, "anthropic")
                     .build_request("generate", json(R"({"input": "Say hi.", "model": "claude-sonnet-4-5"})"));
  ASSERT_TRUE(request.ok()) << outcome(request);
  // The whole list is compared, so this also shows that the built request carries no
  // authentication header yet.
  EXPECT_EQ(headers_of(*request), (std::vector<std::pair<std::string, std::string>>{
                                      {"anthropic-version", "2023-06-01"}, {"Content-Type", "application/json"}}));
}

// Runs the examples written in the declarations through both the check and the build, so an
// example that its own method would refuse fails here.
TEST(BuiltInDeclarations, EveryExampleOfTheProvidersWithoutHooksBuilds) {
  const ProviderRegistry registry = installed_registry();
  const std::set<std::string_view> without_hooks = {"bounceban", "millionverifier", "findymail", "theirstack",
                                                    "leadocean", "datagma",         "reoon",     "adyntel"};
  std::size_t examples = 0;
  for (const ProviderRegistration& r : registry.entries) {
    if (!without_hooks.contains(r.id)) continue;
    // The accessor is looked up by id and then called; it gives null for a declaration that failed
    // its checks, hence the assertion before it is used.
    const catalog::ConnectorDeclaration* declaration = catalog::declaration_accessor(r.id)();
    ASSERT_NE(declaration, nullptr) << r.id;
    for (const catalog::IntegrationMethod& method : declaration->catalog.methods) {
      if (!method.example) continue;
      SCOPED_TRACE(std::string(r.id) + " " + method.id + " " + *method.example);
      ++examples;
      const Value input = json(*method.example);
      EXPECT_EQ(outcome(r.provider->check_input(method.id, input)), "ok");
      auto request = r.provider->build_request(method.id, input);
      ASSERT_TRUE(request.ok()) << outcome(request);
      // The registry is built without an override, so the URL must begin with the declared base
      // URL. This holds only while that URL has no trailing slash, because build_request removes
      // them.
      EXPECT_TRUE(request->url.view().starts_with(declaration->base_url)) << request->url.view();
      EXPECT_EQ(request->verb, method.verb);
    }
  }
  // Without this the test would pass unnoticed if no id matched or no method had an example.
  EXPECT_GT(examples, 0u);
}

}  // namespace
}  // namespace korvela::kit

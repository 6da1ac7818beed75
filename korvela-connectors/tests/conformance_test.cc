// Every provider's case file through its ProviderIntegration, and the runner's own
// test: an expectation made wrong on purpose fails with a difference that names
// the provider, the case, the operation and the first place where they part.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "korvela-connectors/tests/conformance_outcomes.h"
#include "korvela-connectors/tests/conformance_runner.h"
#include "korvela-connectors/tests/test_json.h"
#include "platform/json/pointer.h"

namespace korvela::connectors::conformance {
namespace {

using testing::parse;

// Runs the conformance net twice over: once on the case files in the source tree, one
// parameterized test for each provider name, and once on kSmallFile, a text held here that is
// known to match. For the second part put changes one value of a freshly parsed copy,
// run_case_file runs it, and the complete failure list is compared with the texts expected. The
// last test calls first_difference by itself, so that the wording and order of differences are
// settled without a provider. No test leaves anything behind for another, so they may run in any
// order.
class CaseFile : public ::testing::TestWithParam<std::string> {};

TEST_P(CaseFile, EveryCaseHolds) {
  const std::string& provider = GetParam();
  SCOPED_TRACE("case file " + provider + ".json");
  auto file = read_case_file(provider);
  // Must stop the test here, since *file below may only be read when the result holds a value; the
  // error text says why the file could not be read or parsed.
  ASSERT_TRUE(file.ok()) << file.error();
  // get gives null for a missing member, so the test below checks the pointer first. A wrong name
  // does not stop the test: the cases still run and report their own failures.
  const Value* named = file->get("provider");
  EXPECT_TRUE(named != nullptr && *named == Value(provider)) << "the file names another provider";
  // One failure is added for each difference, so a single run shows all that the runner found in
  // the file, not just the first.
  for (const std::string& failure : run_case_file(*file).failures) ADD_FAILURE() << failure;
}

// The provider name becomes the test's name unchanged. googletest takes only letters, digits and
// underscores there, and no name twice, so a case file named with a hyphen would stop the test
// program at registration.
INSTANTIATE_TEST_SUITE_P(Providers, CaseFile, ::testing::ValuesIn(case_file_providers()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(CaseFiles, EveryProviderOfTheRegistryHasOne) {
  const std::vector<std::string> files = case_file_providers();
  for (const kit::ProviderRegistration& entry : conformance_registry().entries) {
    // Finding every entry proves only one direction. The size check after the loop covers the
    // other: with 3 providers all found among 4 files, this line passes and the sizes 3 and 4
    // differ.
    EXPECT_NE(std::find(files.begin(), files.end(), entry.id), files.end()) << "no case file of " << entry.id;
  }
  EXPECT_EQ(files.size(), conformance_registry().entries.size()) << "a case file of no provider";
}

// A file whose every expectation holds: millionverifier has one method.
constexpr std::string_view kSmallFile = R"({
  "provider": "millionverifier",
  "cases": [{
    "name": "verified address",
    "method": "email_validation",
    "input": {"email": "jane.doe@example.com"},
    "check": "ok",
    "request": {"verb": "GET", "url": "https://provider.test/api/v3?email=jane.doe%40example.com&timeout=20",
                "headers": []},
    "answers": [{
      "name": "ok",
      "status": 200,
      "body": {"email": "jane.doe@example.com", "quality": "good", "result": "ok", "free": false, "role": false,
               "didyoumean": "", "subresult": "ok", "error": ""},
      "map": {"provider": "millionverifier", "operation": "email_validation", "status": "ok",
              "email": "jane.doe@example.com", "quality": "good", "subresult": "ok", "is_role": false,
              "is_free": false},
      "miss": false
    }],
    "pages": [{"answer": {}, "next": "end"}]
  }]
})";

// Puts a value at a pointer of the file: in place of a member or element, or as
// a new member.
void put(Value& root, std::string_view pointer, Value value) {
  // Splits off the last token: "/cases/0/answers/0/map/quality" gives the parent
  // "/cases/0/answers/0/map" and the key "quality". The key is used as written, without undoing ~0
  // and ~1, so a member whose name needs them cannot be put.
  const std::size_t slash = pointer.rfind('/');
  Value* parent = platform::json::resolve_pointer(root, pointer.substr(0, slash));
  // A failed ASSERT leaves only put, not the test that called it; that test goes on with the file
  // unchanged.
  ASSERT_NE(parent, nullptr) << pointer;
  const std::string key(pointer.substr(slash + 1));
  // An object takes any key. In an array the key is an index that std::stoul reads, and it throws
  // when the text does not start with a number.
  if (parent->is_object()) {
    parent->if_object()->set(key, std::move(value));
  } else {
    (*parent->if_array())[std::stoul(key)] = std::move(value);
  }
}

TEST(ConformanceRunner, MatchingExpectationsPass) {
  const FileRun run = run_case_file(parse(kSmallFile));
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(run.failures.empty()) << run.failures.front();
}

TEST(ConformanceRunner, AWrongExpectationFailsWithItsFirstDifference) {
  struct Case {
    std::string_view pointer;
    // JSON text, not a plain value: a wrong string carries its own quotes inside the raw literal.
    std::string_view wrong;
    // The complete list, in the order found. One wrong value can give several: "check" also stands
    // for check_call, and "map" for map_with_input, so both operations report it.
    std::vector<std::string_view> failures;
  };
  // Some changes fail in more places than the one edited. Status 404 makes the three error
  // expectations required, which kSmallFile lacks, so three failures come. A next page of 2
  // differs from "end" and also leaves the chain without its end. Another method name fails each
  // operation, then coverage, because email_validation no longer has a case.
  const Case cases[] = {
      {"/cases/0/request/url",
       R"("https://provider.test/api/v3?email=jane.doe@example.com&timeout=20")",
       {R"(millionverifier: verified address: build_request: at /url: expected "https://provider.test/api/v3?email=jane.doe@example.com&timeout=20", got "https://provider.test/api/v3?email=jane.doe%40example.com&timeout=20")"}},
      {"/cases/0/request/headers",
       R"([["Content-Type", "application/json"]])",
       {R"(millionverifier: verified address: build_request: at /headers/0: missing element ["Content-Type","application/json"])"}},
      {"/cases/0/check",
       R"({"error": {"kind": "BadValue", "text": "email"}})",
       {R"(millionverifier: verified address: check_input: at the top: expected {"error":{"kind":"BadValue","text":"email"}}, got "ok")",
        R"(millionverifier: verified address: check_call: at the top: expected {"error":{"kind":"BadValue","text":"email"}}, got "ok")"}},
      {"/cases/0/answers/0/map/quality",
       R"("bad")",
       {R"(millionverifier: verified address: answer "ok": map_answer: at /quality: expected "bad", got "good")",
        R"(millionverifier: verified address: answer "ok": map_answer_with_input: at /quality: expected "bad", got "good")"}},
      {"/cases/0/answers/0/map_with_input",
       R"({"provider": "millionverifier", "operation": "email_validation"})",
       {R"(millionverifier: verified address: answer "ok": map_answer_with_input: at the top: unexpected member "status")"}},
      {"/cases/0/answers/0/miss", "true",
       {R"(millionverifier: verified address: answer "ok": is_miss: at the top: expected true, got false)"}},
      {"/cases/0/pages/0/next", R"({"page": 2})",
       {R"(millionverifier: verified address: pages step 1: next_page: at the top: expected {"page":2}, got "end")",
        R"(millionverifier: verified address: pages: the chain stops before the import ends)"}},
      {"/cases/0/answers/0/status", "404",
       {R"(millionverifier: verified address: answer "ok": error_class: no expectation "error_class")",
        R"(millionverifier: verified address: answer "ok": error_code: no expectation "error_code")",
        R"(millionverifier: verified address: answer "ok": error_message: no expectation "error_message")"}},
      {"/cases/0/requst", "{}", {R"(millionverifier: verified address: form: unknown key "requst")"}},
      {"/cases/0/method", R"("email_validation_bulk")",
       {R"(millionverifier: verified address: check_input: at the top: expected "ok", got {"error":{"kind":"BadValue","text":"integration method"}})",
        R"(millionverifier: verified address: check_call: at the top: expected "ok", got {"error":{"kind":"BadValue","text":"integration method"}})",
        R"(millionverifier: verified address: build_request: at the top: expected {"verb":"GET","url":"https://provider.test/api/v3?email=jane.doe%40example.com&timeout=20","headers":[]}, got {"error":{"kind":"BadValue","text":"integration method"}})",
        R"(millionverifier: verified address: answer "ok": map_answer: at the top: expected {"provider":"millionverifier","operation":"email_validation","status":"ok","email":"jane.doe@example.com","quality":"good","subresult":"ok","is_role":false,"is_..., got {"error":{"kind":"BadValue","text":"integration method"}})",
        R"(millionverifier: verified address: answer "ok": map_answer_with_input: at the top: expected {"provider":"millionverifier","operation":"email_validation","status":"ok","email":"jane.doe@example.com","quality":"good","subresult":"ok","is_role":false,"is_..., got {"error":{"kind":"BadValue","text":"integration method"}})",
        R"(millionverifier: verified address: answer "ok": is_miss: expected false, got nothing)",
        R"(millionverifier: coverage: no case of the method "email_validation")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + std::string(c.wrong));
    // Parsed anew for each case, so that one wrong value does not carry over into the next.
    Value file = parse(kSmallFile);
    put(file, c.pointer, parse(c.wrong));
    const FileRun run = run_case_file(file);
    // Compares the whole list, so an extra failure, a lost one or a changed order fails too.
    EXPECT_EQ(run.failures, std::vector<std::string>(c.failures.begin(), c.failures.end()));
  }
}

TEST(ConformanceRunner, TheFirstDifferenceIsNamedInDocumentOrder) {
  struct Case {
    std::string_view expected;
    std::string_view actual;
    std::string_view difference;  // empty: none
  };
  // Members are compared by position, so the same members in another order differ, and numbers by
  // how they are written, so 1.50 is not 1.5. With [1,2] against [1,3,4] the differing element 1
  // is named, not the extra element after it. A slash in a member name shows as ~1 in the pointer.
  const Case cases[] = {
      {R"({"a":1,"b":[1,{"c":"x"}]})", R"({"a":1,"b":[1,{"c":"x"}]})", ""},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})", R"(at the top: member 0 is "b", expected "a")"},
      {R"({"a":{"b":1.50}})", R"({"a":{"b":1.5}})", "at /a/b: expected 1.50, got 1.5"},
      {R"({"a/b":[1,2]})", R"({"a/b":[1,3,4]})", "at /a~1b/1: expected 2, got 3"},
      {R"([1,2])", R"([1])", "at /1: missing element 2"},
      {R"([1])", R"([1,"x"])", R"(at /1: unexpected element "x")"},
      {R"({"a":1})", R"({})", R"(at the top: missing member "a")"},
      {R"("1")", "1", R"(at the top: expected "1", got 1)"},
  };
  const std::string same(190, 'a');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " against " + std::string(c.actual));
    // Kept in a variable because first_difference takes the actual value by pointer, where null
    // means that there is none.
    const Value actual = parse(c.actual);
    const auto difference = first_difference(parse(c.expected), &actual);
    EXPECT_EQ(difference.value_or(""), c.difference);
  }
  // With no actual value there is no place to name, so the text has no "at" part.
  EXPECT_EQ(first_difference(parse("true"), nullptr), "expected true, got nothing");
  // Long texts are shown from just before the byte where they part.
  const Value long_actual(same + "c");
  // Both texts have 191 bytes and share the first 190, so the offset counted from zero, 190, is
  // that of the last byte.
  EXPECT_EQ(first_difference(Value(same + "b"), &long_actual),
            R"(at the top: the texts part at byte 190: expected ..."aaaaaaaaaaaaaaaaaaaaaaaab", got ..."aaaaaaaaaaaaaaaaaaaaaaaac")");
}

}  // namespace
}  // namespace korvela::connectors::conformance

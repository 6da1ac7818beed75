/*
 * Checks how JSON text is turned into result, error, success, paging, tombstone and connection
 * test records, and which message a bad input gives. Each table pairs a JSON text with the record
 * it should give, or with an empty record and the expected message, and `expect_readings` runs the
 * table against one reader. Records may be written as objects or as arrays in declared field
 * order, and the two forms treat left-out fields differently. Messages are spelled out in full, so
 * rewording one in a reader means changing it here.
 */
#include <gtest/gtest.h>

#include <string>

#include "declaration-model/connection_test_file.h"
#include "declaration-model/error_file.h"
#include "declaration-model/pages_file.h"
#include "declaration-model/result_file.h"
#include "declaration-model/success_file.h"
#include "declaration-model/tests/read_cases.h"
#include "declaration-model/tombstone_file.h"

namespace korvela::model {
namespace {

namespace json = platform::json;

// Has to describe the same rule as `kValidRuleJson`, because the first result case reads that text
// and expects this record. The JSON key is `class`, a C++ keyword, hence the member `class_`.
const RuleFile kValidRule{.at = "/status",
                          .test = {.variant = TestFile::Variant::equals, .text = "valid"},
                          .class_ = OutcomeClass::valid,
                          .billable = true};
// Spliced into a `rules` array by concatenation, so it must stay one complete object without a
// trailing comma.
const std::string kValidRuleJson = R"({"at":"/status","test":{"equals":"valid"},"class":"valid","billable":true})";

// Faults in present keys are reported before missing keys: inputs holding only `rules` or
// `settled` also lack `capability`, yet give the nested fault. An unknown key likewise wins over
// the absent `rules` and `source`.
TEST(ResultFileReader, ReadsResultsWithRulesAndSettledStatuses) {
  // `settled` may be left out but not be null, whereas a settled `code` may be either, so the two
  // 404 entries read as equal records and both are kept. `status` has 16 bits: 70000 exceeds 65535
  // and is an invalid number, while "404" in quotes is a wrong type. `present`, `blank` and `any`
  // stand alone as bare names; `equals` needs a value with it.
  const ReadCase<ResultFile> cases[] = {
      {R"({"capability":"email_validation","rules":[)" + kValidRuleJson + R"(],"source":"docs"})",
       ResultFile{.capability = Capability::email_validation, .rules = {kValidRule}, .source = "docs"}},
      {R"({"capability":"record","rules":[],"source":"s"})", ResultFile{.capability = Capability::record, .source = "s"}},
      {R"({"capability":"email_finder","fields":[{"to":"email","from":"/email"}],
           "rules":[["/email","present","found",true]],
           "settled":[{"status":404,"class":"not_found"},{"status":404,"code":null,"class":"not_found"},
                      {"status":422,"code":{"at":"/code","equals":"bad"},"class":"invalid"}],
           "source":"calls"})",
       ResultFile{.capability = Capability::email_finder,
                  .fields = {PairFile{"email", "/email"}},
                  .rules = {RuleFile{.at = "/email",
                                     .test = {.variant = TestFile::Variant::present},
                                     .class_ = OutcomeClass::found,
                                     .billable = true}},
                  .settled = {SettledFile{.status = 404, .class_ = OutcomeClass::not_found},
                              SettledFile{.status = 404, .class_ = OutcomeClass::not_found},
                              SettledFile{.status = 422, .code = Match{"/code", "bad"}, .class_ = OutcomeClass::invalid}},
                  .source = "calls"}},

      {R"({"capability":"record","rules":[],"source":"s","settled":null})", {},
       "invalid type: null, expected a sequence"},
      {R"({"capability":"record","name":"x"})", {},
       "unknown field `name`, expected one of `capability`, `fields`, `rules`, `settled`, `source`"},
      {R"({"capability":"record","source":"s"})", {}, "missing field `rules`"},
      {R"({"capability":"record","rules":[]})", {}, "missing field `source`"},
      {R"({"capability":"lookup"})", {},
       "unknown variant `lookup`, expected one of `email_finder`, `email_validation`, `phone_finder`, `record`, "
       "`action`, `list_import`"},
      // Faults of rules and settled entries are the result's.
      {R"({"settled":[{"status":404,"code":{"at":"/code"},"class":"not_found"}]})", {}, "missing field `equals`"},
      {R"({"settled":[{"status":70000,"class":"not_found"}]})", {}, "invalid number"},
      {R"({"settled":[{"status":"404","class":"not_found"}]})", {}, "invalid type: string \"404\", expected u16"},
      {R"({"rules":[{"at":"/a"}]})", {}, "missing field `test`"},
      {R"({"rules":[{"at":"/a","test":"blank","class":"valid"}]})", {}, "missing field `billable`"},
      {R"({"rules":[{"at":"/a","test":"equals","class":"valid","billable":true}]})", {},
       "invalid type: unit variant, expected newtype variant"},
      {R"({"rules":[{"at":"/a","test":"any","class":"ok","billable":true}]})", {},
       "unknown variant `ok`, expected one of `valid`, `catch_all`, `unknown`, `not_found`, `invalid`, `error`, "
       "`found`, `created`, `updated`, `removed`, `accepted`, `already_exists`, `rejected`"},
      {R"({"rules":[{"at":"/a","test":"any","class":"valid","billable":true,"note":"n"}]})", {},
       "unknown field `note`, expected one of `at`, `test`, `class`, `billable`"},
      {R"({"settled":[{"status":404,"class":"not_found","billable":false}]})", {},
       "unknown field `billable`, expected one of `status`, `code`, `class`"},
      {R"({"rules":[["/a"]]})", {}, "invalid length 1, expected struct RuleFile with 4 elements"},
      {R"({"settled":[[404,null]]})", {}, "invalid length 2, expected struct SettledFile with 3 elements"},
  };
  expect_readings<ResultFile>(cases, read_result_file);
}

// The order is capability, fields, rules, settled, source. When the array ends early, fields with
// a default are filled in, and the reported length is the index of the first absent field that has
// none.
TEST(ResultFileReader, ArrayFormNeedsAllFiveElements) {
  // For ["record"], `fields` at index 1 takes its default and `rules` at index 2 stops the read,
  // so the length is 2 although one element was given. Three elements give 4 in the same way,
  // because `settled` is filled in and `source` is absent.
  const ReadCase<ResultFile> cases[] = {
      {R"(["record",[],[],[],"s"])", ResultFile{.capability = Capability::record, .source = "s"}},
      {R"([])", {}, "invalid length 0, expected struct ResultFile with 5 elements"},
      {R"(["record"])", {}, "invalid length 2, expected struct ResultFile with 5 elements"},
      {R"(["record",[]])", {}, "invalid length 2, expected struct ResultFile with 5 elements"},
      {R"(["record",[],[]])", {}, "invalid length 4, expected struct ResultFile with 5 elements"},
      {R"(["record",[],[],[]])", {}, "invalid length 4, expected struct ResultFile with 5 elements"},
      {R"(["record",[],[],[],"s",null])", {}, "invalid length 6, expected fewer elements in array"},
  };
  expect_readings<ResultFile>(cases, read_result_file);
}

TEST(ErrorAndSuccessFileReaders, ReadErrorEntriesAndSuccessOutcomes) {
  // `body` stays raw JSON, so a string and an object both pass, and null equals leaving it out.
  // `note` is optional in an object, but an array must fill its place. 65536 is one past the
  // 16-bit limit, and 4e2 is refused although it equals 400, because integers may not carry an
  // exponent.
  const ReadCase<ErrorFile> errors[] = {
      {R"({"status":429,"class":"rate_limited"})", ErrorFile{.status = 429, .class_ = ErrorClass::rate_limited}},
      // Any class and any body read here; the checks judge them later.
      {R"({"status":500,"body":"oops","class":"internal","note":"n"})",
       ErrorFile{.status = 500, .body = "oops", .class_ = ErrorClass::internal, .note = "n"}},
      {R"({"status":400,"body":null,"class":"invalid_input"})",
       ErrorFile{.status = 400, .class_ = ErrorClass::invalid_input}},
      {R"([402,{"at":"/e","equals":"credits"},"payment_required",null])",
       ErrorFile{.status = 402, .body = parse_json(R"({"at":"/e","equals":"credits"})"),
                 .class_ = ErrorClass::payment_required}},
      {R"([402,null,"payment_required"])", {}, "invalid length 3, expected struct ErrorFile with 4 elements"},
      {R"({"status":65536,"class":"internal"})", {}, "invalid number"},
      {R"({"status":4e2,"class":"internal"})", {}, "invalid number"},
      {R"({"status":429})", {}, "missing field `class`"},
      {R"({"status":429,"class":"throttled"})", {},
       "unknown variant `throttled`, expected one of `auth_failed`, `forbidden`, `payment_required`, `invalid_input`, "
       "`rate_limited`, `provider_unavailable`, `provider_error`, `provider_circuit_open`, `provider_response_lost`, "
       "`response_too_large`, `stopped`, `no_credits`, `credential_unavailable`, `answer_mismatch`, `internal`"},
      {R"({"status":429,"match":{}})", {}, "unknown field `match`, expected one of `status`, `body`, `class`, `note`"},
  };
  expect_readings<ErrorFile>(errors, read_error_file);

  // The braces in `{/leads_uploaded}` are kept as plain text; reading does not replace them. With
  // two keys the unknown field message joins them with "or" instead of listing them after "one
  // of".
  const ReadCase<SuccessFile> successes[] = {
      {R"({"class":"created","text":"Created campaign"})",
       SuccessFile{.class_ = OutcomeClass::created, .text = "Created campaign"}},
      {R"(["updated","Leads added: {/leads_uploaded}"])",
       SuccessFile{.class_ = OutcomeClass::updated, .text = "Leads added: {/leads_uploaded}"}},
      {R"(["updated"])", {}, "invalid length 1, expected struct SuccessFile with 2 elements"},
      {R"({"class":"created","label":"x"})", {}, "unknown field `label`, expected `class` or `text`"},
      {R"({"class":"created"})", {}, "missing field `text`"},
  };
  expect_readings<SuccessFile>(successes, read_success_file);
}

TEST(PagesAndTombstoneFileReaders, ReadPagingAndRemovedMethods) {
  // `items` is required but may be empty, and `cursor` may be absent or null. In [["/data"]] the
  // outer array is the record and holds one element, so the place for `cursor` is lacking.
  const ReadCase<PagesFile> pages[] = {
      {R"({"items":["/data","/results"],"cursor":"/next"})", PagesFile{{"/data", "/results"}, "/next"}},
      {R"({"items":[]})", PagesFile{}},
      {R"({"items":[],"cursor":null})", PagesFile{}},
      {R"({"items":"/data"})", {}, "invalid type: string \"/data\", expected a sequence"},
      {R"({"cursor":"/next"})", {}, "missing field `items`"},
      {R"([["/data"]])", {}, "invalid length 1, expected struct PagesFile with 2 elements"},
      {R"({"items":[],"next":"/n"})", {}, "unknown field `next`, expected `items` or `cursor`"},
  };
  expect_readings<PagesFile>(pages, read_pages_file);

  // `removed_in` has 32 unsigned bits, so 4294967295 is read and 4294967296 is not. `replacement`
  // may be left out of an object, but an array needs null or a string in its place.
  const ReadCase<TombstoneFile> tombstones[] = {
      {R"({"method":"*","removed_in":0,"reason":"gone"})", TombstoneFile{.method = "*", .removed_in = 0, .reason = "gone"}},
      {R"(["old",4294967295,"r","new"])",
       TombstoneFile{.method = "old", .removed_in = 4294967295u, .reason = "r", .replacement = "new"}},
      {R"({"method":"m","removed_in":4294967296,"reason":"r"})", {}, "invalid number"},
      {R"({"method":"m","removed_in":"2","reason":"r"})", {}, "invalid type: string \"2\", expected u32"},
      {R"(["old",2,"r"])", {}, "invalid length 3, expected struct TombstoneFile with 4 elements"},
      {R"({"method":"m","removed_in":2})", {}, "missing field `reason`"},
      {R"({"method":"m","version":2})", {},
       "unknown field `version`, expected one of `method`, `removed_in`, `reason`, `replacement`"},
  };
  expect_readings<TombstoneFile>(tombstones, read_tombstone_file);
}

// Messages call the struct `TestFile`, not by its C++ name, which is also the name of the type
// used for rule tests. Putting the C++ name into the messages would break the last two cases.
TEST(ConnectionTestFileReader, ReadsTheTestRequestUnderItsOwnName) {
  // Verbs match by exact case, so "POST" is read and "post" is an unknown variant.
  const ReadCase<ConnectionTestFile> cases[] = {
      {R"({"verb":"POST","path":"/account/credits"})", ConnectionTestFile{Verb::post, "/account/credits"}},
      {R"(["GET","/me"])", ConnectionTestFile{Verb::get, "/me"}},
      {R"({"verb":"post","path":"/p"})", {}, "unknown variant `post`, expected one of `GET`, `POST`, `PUT`, `PATCH`, `DELETE`"},
      {R"({"verb":"POST"})", {}, "missing field `path`"},
      {R"({"verb":"POST","path":"/p","body":{}})", {}, "unknown field `body`, expected `verb` or `path`"},
      {R"("/account/credits")", {}, "invalid type: string \"/account/credits\", expected struct TestFile"},
      {R"(["GET"])", {}, "invalid length 1, expected struct TestFile with 2 elements"},
  };
  expect_readings<ConnectionTestFile>(cases, read_connection_test_file);
}

}  // namespace
}  // namespace korvela::model

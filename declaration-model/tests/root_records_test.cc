/*
 * Checks how the top level of a declaration file and its methods are read, with one reader for the
 * declaration keys and another for the catalog keys at each level. Tables pair JSON text with an
 * expected record or an error message and go through `expect_readings`. The declaration readers
 * keep nested parts such as methods and outputs as raw JSON, while the catalog readers turn most
 * of theirs into typed records. Object and array forms are both covered, since they differ in
 * which fields may be left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration-model/catalog_file.h"
#include "declaration-model/method_catalog.h"
#include "declaration-model/method_file.h"
#include "declaration-model/tests/read_cases.h"
#include "declaration-model/top.h"

namespace korvela::model {
namespace {

namespace json = platform::json;

// The eighteen keys in declared order, as the unknown field message lists them. Cases join it with
// `append`, because `std::string` has no `+` for a `string_view` before C++26.
constexpr std::string_view kTopKeys =
    "one of `$schema`, `format`, `provider`, `version`, `tier`, `base_url`, `auth`, `resend`, `note`, `draft`, "
    "`outputs`, `miss`, `errors`, `pages`, `methods`, `tombstones`, `headers`, `test`";

// Every required key of Top and nothing else.
const Top kMinimalTop{.format = 2, .provider = "p", .version = 1, .tier = Tier::official, .resend = Resend::never};

// Works on a copy, so `kMinimalTop` stays as it is for other cases. `change` must take its
// argument by reference, or its edit is lost.
Top top_with(auto change) {
  Top top = kMinimalTop;
  change(top);
  return top;
}

// Has no braces, so that a case can put another key in front. It must stay in step with
// `kMinimalTop`. `auth` is written as null because the key has to be present, though null is an
// accepted value that equals the unset member.
const std::string kTopRequired =
    R"("format":2,"provider":"p","version":1,"tier":"official","auth":null,"resend":"never","methods":[])";

// Reading checks shape and not sense: format 0 and format 3 both pass, and `errors` may hold a
// bare 1. A fault in a present key is reported before missing keys, so most failing inputs can be
// a single key.
TEST(TopReader, ReadsTheDeclarationPartOfAFile) {
  // Optional single values such as `base_url` and `note` take null as absent, but lists and maps
  // such as `draft` and `headers` refuse it. Integers must be plain digits: 2.0 and -0 are invalid
  // numbers even though their values are whole, and 4294967296 is one past the 32-bit limit.
  // `resend` may be a bare name or an object with one key whose value is null, so an empty object,
  // two keys or a value of 1 fail. The last case shows that quoted input is escaped again in the
  // message.
  const ReadCase<Top> cases[] = {
      {"{" + kTopRequired + "}", kMinimalTop},
      {R"({"$schema":"../../connector.schema.json","format":3,"provider":"p","version":4294967295,
           "tier":"community","base_url":"https://api.example.com","auth":{"query":{"name":"k"}},
           "resend":{"until_received":null},"note":"n","draft":["d"],"outputs":[{"to":"x"}],"miss":{"at":"/a"},
           "errors":[1],"pages":{"items":[]},"methods":[{"id":"m"}],"tombstones":[null],
           "headers":{"b":"2","a":"1"},"test":"raw"})",
       Top{.schema = "../../connector.schema.json",
           .format = 3,
           .provider = "p",
           .version = 4294967295u,
           .tier = Tier::community,
           .base_url = "https://api.example.com",
           .auth = parse_json(R"({"query":{"name":"k"}})"),
           .resend = Resend::until_received,
           .note = "n",
           .draft = {"d"},
           .outputs = {parse_json(R"({"to":"x"})")},
           .miss = parse_json(R"({"at":"/a"})"),
           .errors = {1},
           .pages = parse_json(R"({"items":[]})"),
           .methods = {parse_json(R"({"id":"m"})")},
           .tombstones = {nullptr},
           .headers = {{"a", "1"}, {"b", "2"}},
           .test = "raw"}},
      {R"({"format":0,"provider":"p","version":1,"tier":"official","auth":null,"resend":"never","methods":[],
           "base_url":null,"miss":null,"pages":null,"test":null,"note":null,"$schema":null})",
       top_with([](Top& t) { t.format = 0; })},

      {R"({"title":"x",)" + kTopRequired + "}", {}, std::string("unknown field `title`, expected ").append(kTopKeys)},
      {R"({"Format":2})", {}, std::string("unknown field `Format`, expected ").append(kTopKeys)},
      // Missing fields are named in declared order.
      {R"({})", {}, "missing field `format`"},
      {R"({"format":2,"tier":"official","auth":null,"resend":"never","methods":[]})", {}, "missing field `provider`"},
      {R"({"format":2,"provider":"p","tier":"official"})", {}, "missing field `version`"},
      {R"({"format":2,"provider":"p","version":1,"auth":null})", {}, "missing field `tier`"},
      {R"({"format":2,"provider":"p","version":1,"tier":"official","resend":"never"})", {}, "missing field `auth`"},
      {R"({"format":2,"provider":"p","version":1,"tier":"official","auth":null,"methods":[]})", {},
       "missing field `resend`"},
      {R"({"format":2,"provider":"p","version":1,"tier":"official","auth":null,"resend":"never"})", {},
       "missing field `methods`"},
      {R"({"provider":7})", {}, "invalid type: number, expected a string"},
      {R"({"format":2.0})", {}, "invalid number"},
      {R"({"format":2.5})", {}, "invalid number"},
      {R"({"format":-1})", {}, "invalid number"},
      {R"({"format":-0})", {}, "invalid number"},
      {R"({"format":4294967296})", {}, "invalid number"},
      {R"({"format":"2"})", {}, "invalid type: string \"2\", expected u32"},
      {R"({"format":null})", {}, "invalid type: null, expected u32"},
      {R"({"draft":null})", {}, "invalid type: null, expected a sequence"},
      {R"({"headers":null})", {}, "invalid type: null, expected a map"},
      {R"({"headers":{"a":1}})", {}, "invalid type: number, expected a string"},
      {R"({"methods":{}})", {}, "invalid type: map, expected a sequence"},
      {R"({"tier":"Official"})", {}, "unknown variant `Official`, expected one of `community`, `vendor_verified`, `official`"},
      {R"({"resend":{"never":1}})", {}, "invalid type: number, expected unit"},
      {R"({"resend":{}})", {}, "invalid value: map, expected map with a single key"},
      {R"({"resend":{"never":null,"until_received":null}})", {}, "invalid value: map, expected map with a single key"},
      {R"({"resend":1})", {}, "invalid type: number, expected string or map"},
      {R"({"provider":"x\"y\nz","format":"a\"b\nc"})", {}, R"(invalid type: string "a\"b\nc", expected u32)"},
  };
  expect_readings<Top>(cases, read_top);
}

// Only `$schema`, `format` and the other fields without a default hold up an early end; `test` is
// last and is one of these, so no place can be dropped from a valid array.
TEST(TopReader, ArrayFormNeedsAllEighteenElements) {
  // Left without its closing bracket so that cases can end it or add a nineteenth element.
  const std::string all = R"([null,2,"p",1,"official",null,null,"never",null,[],[],null,[],null,[],[],{},null)";
  // With nine elements the read passes `draft` and `outputs` at indexes 9 and 10 by their defaults
  // and stops at `miss`, giving length 11. Fourteen elements stop at once, since `methods` at
  // index 14 has no default. Too many elements report the real count, 19.
  const ReadCase<Top> cases[] = {
      {all + "]", kMinimalTop},
      {all + ",null]", {}, "invalid length 19, expected fewer elements in array"},
      {"[]", {}, "invalid length 0, expected struct Top with 18 elements"},
      {R"([null,2,"p",1,"official",null,null,"never",null])", {}, "invalid length 11, expected struct Top with 18 elements"},
      {R"([null,2,"p",1,"official",null,null,"never",null,[],[],null,[],null,[],[],{}])", {},
       "invalid length 17, expected struct Top with 18 elements"},
      {R"([null,2,"p",1,"official",null,null,"never",null,[],[],null,[],null])", {},
       "invalid length 14, expected struct Top with 18 elements"},
      {R"(["s","2"])", {}, "invalid type: string \"2\", expected u32"},
      {R"("x")", {}, "invalid type: string \"x\", expected struct Top"},
  };
  expect_readings<Top>(cases, read_top);
  // The span covers just the first case, the full array, so keep that one first: the later cases
  // are failures and are not run through `read_top_from_array`.
  expect_readings<Top>(std::span(cases, 1), read_top_from_array);
}

// Ten keys in declared order, which is also the order of the array form.
constexpr std::string_view kCatalogKeys =
    "one of `name`, `category`, `logo`, `rate_limit`, `timeout_ms`, `long_running`, `results`, `objects`, "
    "`credential`, `connection`";

TEST(CatalogFileReader, ReadsTheCatalogPartOfAFile) {
  const CatalogFile minimal{.name = "N", .category = "c", .logo = "l"};
  // `timeout_ms` has 64 unsigned bits: 18446744073709551615 is read and one more is an invalid
  // number. `requests_per_minute` already fails at 4294967296. `results` keeps its values as raw
  // JSON, while `connection` entries are read into records. The failing connection entry lacks
  // `required` as well as `help`, but only `help` is reported, since `required` has a default.
  const ReadCase<CatalogFile> cases[] = {
      {R"({"name":"N","category":"c","logo":"l"})", minimal},
      {R"({"name":"N","category":"c","logo":"l","rate_limit":null,"timeout_ms":null,"credential":null})", minimal},
      {R"({"name":"N","category":"c","logo":"l","rate_limit":{"requests_per_minute":60,"window_ms":60000},
           "timeout_ms":18446744073709551615,"long_running":true,"results":{"b_row":1,"a_row":{"x":[]}},
           "objects":["o"],"credential":"fields",
           "connection":[{"name":"key","label":"Key","kind":"secret","required":true,"help":"h"}]})",
       CatalogFile{.name = "N",
                   .category = "c",
                   .logo = "l",
                   .rate_limit = RateFile{60, 60000},
                   .timeout_ms = 18446744073709551615u,
                   .long_running = true,
                   .results = {{"a_row", parse_json(R"({"x":[]})")}, {"b_row", 1}},
                   .objects = {"o"},
                   .credential = CredentialFile::fields,
                   .connection = {ConnectionFile{.name = "key",
                                                 .label = "Key",
                                                 .kind = {.variant = ConnectionKindFile::Variant::secret},
                                                 .required = true,
                                                 .help = "h"}}}},

      {R"({"name":"N","title":"t"})", {}, std::string("unknown field `title`, expected ").append(kCatalogKeys)},
      {R"({"logo":"l"})", {}, "missing field `name`"},
      {R"({"name":"N","logo":"l"})", {}, "missing field `category`"},
      {R"({"name":"N","category":"c"})", {}, "missing field `logo`"},
      {R"({"timeout_ms":18446744073709551616})", {}, "invalid number"},
      {R"({"long_running":null})", {}, "invalid type: null, expected a boolean"},
      {R"({"credential":"API_KEY"})", {},
       "unknown variant `API_KEY`, expected one of `api_key`, `instance_url_token`, `instance_url_key_secret`, `fields`"},
      {R"({"rate_limit":{"requests_per_minute":4294967296}})", {}, "invalid number"},
      {R"({"connection":[{"name":"a","label":"A","kind":"text"}]})", {}, "missing field `help`"},
      {R"({"results":[]})", {}, "invalid type: sequence, expected a map"},
  };
  expect_readings<CatalogFile>(cases, read_catalog_file);
}

// Comparing whole records would not show the order of iteration, so the keys are collected and
// compared as a list.
TEST(CatalogFileReader, ResultsAreOrderedByKeyBytes) {
  auto read = read_catalog_file(parse_json(R"({"name":"N","category":"c","logo":"l",
      "results":{"b_row":1,"a_row":2,"B_row":3,"a":4,"\u00e9":5}})"));
  // Must stop the test on failure, because the loop below reaches into the value of `read`.
  ASSERT_TRUE(read.ok()) << read.error().message;
  std::vector<std::string> keys;
  for (const auto& [key, value] : read->results) keys.push_back(key);
  // Upper case sorts first, as B is byte 0x42 and a is 0x61, and "a" comes before "a_row" as its
  // prefix. The accented letter starts with byte 0xC3 in UTF-8, above all ASCII, so it is last.
  EXPECT_EQ(keys, (std::vector<std::string>{"B_row", "a", "a_row", "b_row", "\u00e9"}));
}

// `connection` is the last field and has a default, so nine elements are enough, though the
// message still speaks of 10.
TEST(CatalogFileReader, ArrayFormMayLeaveOffOnlyTheConnection) {
  const CatalogFile minimal{.name = "N", .category = "c", .logo = "l"};
  // `credential` may be absent from an object, yet an array must fill its place. With five
  // elements, `long_running`, `results` and `objects` at indexes 5 to 7 take their defaults and
  // the read stops at `credential`, index 8. Eight elements therefore give the same length 8.
  const ReadCase<CatalogFile> cases[] = {
      {R"(["N","c","l",null,null,false,{},[],null])", minimal},
      {R"(["N","c","l",null,null,false,{},[],null,[]])", minimal},
      {R"(["N","c","l",null,null,false,{},[]])", {}, "invalid length 8, expected struct CatalogFile with 10 elements"},
      // Defaulted fields past the end take their defaults up to `credential`.
      {R"(["N","c","l",null,null])", {}, "invalid length 8, expected struct CatalogFile with 10 elements"},
      {R"(["N","c","l",null,null,false,{},[],null,[],1])", {}, "invalid length 11, expected fewer elements in array"},
  };
  expect_readings<CatalogFile>(cases, read_catalog_file);
}

TEST(MethodFileReader, ReadsTheDeclarationPartOfAMethod) {
  // `fields` and `outputs` close the array form and have defaults, so four elements are enough.
  // `unmet`, `within` and `note` need at least a null there: ["m"] stops at index 1 and
  // ["m",null,null] at index 3. Entries of the two lists stay raw JSON, which is why a null in
  // `outputs` passes.
  const ReadCase<MethodFile> cases[] = {
      {R"({"id":"m"})", MethodFile{.id = "m"}},
      {R"({"id":"m","unmet":"email","within":"/data","note":"n","fields":[{"input":"a"}],"outputs":[null]})",
       MethodFile{.id = "m",
                  .unmet = "email",
                  .within = "/data",
                  .note = "n",
                  .fields = {parse_json(R"({"input":"a"})")},
                  .outputs = {nullptr}}},
      {R"(["m",null,null,null])", MethodFile{.id = "m"}},
      {R"(["m",null,null,null,[],[]])", MethodFile{.id = "m"}},
      {R"({"id":"m","name":"x"})", {}, "unknown field `name`, expected one of `id`, `unmet`, `within`, `note`, `fields`, `outputs`"},
      {R"({"unmet":"x"})", {}, "missing field `id`"},
      {R"({"id":"m","fields":null})", {}, "invalid type: null, expected a sequence"},
      {R"(["m"])", {}, "invalid length 1, expected struct MethodFile with 6 elements"},
      {R"(["m",null,null])", {}, "invalid length 3, expected struct MethodFile with 6 elements"},
      {R"(["m",null,null,null,[],[],null])", {}, "invalid length 7, expected fewer elements in array"},
  };
  expect_readings<MethodFile>(cases, read_method_file);
}

// Sixteen keys in declared order; the array form counts its places by the same order.
constexpr std::string_view kMethodCatalogKeys =
    "one of `label`, `description`, `kind`, `verb`, `path`, `pagination`, `result_path`, `rate_limit`, `inputs`, "
    "`one_of`, `output_fields`, `output_paths`, `example`, `logo`, `result`, `success`";

TEST(MethodCatalogReader, ReadsTheCatalogPartOfAMethod) {
  const MethodCatalog minimal{
      .label = "L", .description = "D", .kind = MethodKind::row_enrich, .verb = Verb::post, .path = "/v1/find"};
  // An empty `rate_limit` object is not the same as null: it gives a `RateFile` with nothing set,
  // where null gives none. An empty array fails, because the array form of that record needs both
  // places. When several keys are missing the first in declared order is named, so the input
  // without `kind` and `verb` reports `kind`. Faults in `success` and `inputs` entries come
  // through with the nested record's own message.
  const ReadCase<MethodCatalog> cases[] = {
      {R"({"label":"L","description":"D","kind":"row_enrich","verb":"POST","path":"/v1/find"})", minimal},
      {R"({"label":"L","description":"D","kind":"row_enrich","verb":"POST","path":"/v1/find","pagination":null,
           "rate_limit":null,"success":null,"example":null,"result_path":null,"logo":null,"result":null})",
       minimal},
      {R"({"label":"L","description":"D","kind":"list_import","verb":"GET","path":"/p","pagination":"cursor",
           "result_path":"/data","rate_limit":{},"inputs":[{"key":"q","type":"string","description":"d"}],
           "one_of":[["a","b"],[]],"output_fields":["f"],"output_paths":["/f"],"example":{"q":1.50},
           "logo":"x","result":"r","success":{"class":"found","text":"Listed"}})",
       MethodCatalog{.label = "L",
                     .description = "D",
                     .kind = MethodKind::list_import,
                     .verb = Verb::get,
                     .path = "/p",
                     .pagination = PaginationKind::cursor,
                     .result_path = "/data",
                     .rate_limit = RateFile{},
                     .inputs = {InputFile{.key = "q", .type = InputType::string, .description = "d"}},
                     .one_of = {{"a", "b"}, {}},
                     .output_fields = {"f"},
                     .output_paths = {"/f"},
                     .example = parse_json(R"({"q":1.50})"),
                     .logo = "x",
                     .result = "r",
                     .success = SuccessFile{.class_ = OutcomeClass::found, .text = "Listed"}}},

      {R"({"name":"n"})", {}, std::string("unknown field `name`, expected ").append(kMethodCatalogKeys)},
      {R"({"label":"L","description":"D","path":"/p"})", {}, "missing field `kind`"},
      {R"({"label":"L","kind":"row_enrich","verb":"GET","path":"/p"})", {}, "missing field `description`"},
      {R"({"label":"L","description":"D","kind":"row_enrich","verb":"GET"})", {}, "missing field `path`"},
      {R"({"one_of":[["a"],"c"]})", {}, "invalid type: string \"c\", expected a sequence"},
      {R"({"verb":"post"})", {}, "unknown variant `post`, expected one of `GET`, `POST`, `PUT`, `PATCH`, `DELETE`"},
      {R"({"kind":"enrich"})", {},
       "unknown variant `enrich`, expected one of `row_enrich`, `row_action`, `list_import`, `provider_action`"},
      {R"({"pagination":"pages"})", {}, "unknown variant `pages`, expected one of `none`, `cursor`, `page`, `offset`"},
      {R"({"success":{"class":"found","text":"t","label":"l"}})", {}, "unknown field `label`, expected `class` or `text`"},
      {R"({"inputs":[{"key":"q","type":"string"}]})", {}, "missing field `description`"},
      {R"({"success":"found"})", {}, "invalid type: string \"found\", expected struct SuccessFile"},
      {R"({"rate_limit":[]})", {}, "invalid length 0, expected struct RateFile with 2 elements"},
  };
  expect_readings<MethodCatalog>(cases, read_method_catalog);
}

TEST(MethodCatalogReader, ArrayFormNeedsAllSixteenElements) {
  // Ends before `success` and without a bracket, so each case can decide how the array closes.
  const std::string fifteen = R"(["L","D","row_enrich","POST","/v1/find",null,null,null,[],[],[],[],null,null,null)";
  // `success` is optional in an object but has no default in an array, so fifteen elements fail.
  // With eight, the four lists from `inputs` to `output_paths` fill indexes 8 to 11 and the read
  // stops at `example`, giving length 12.
  const ReadCase<MethodCatalog> cases[] = {
      {fifteen + ",null]",
       MethodCatalog{
           .label = "L", .description = "D", .kind = MethodKind::row_enrich, .verb = Verb::post, .path = "/v1/find"}},
      {fifteen + "]", {}, "invalid length 15, expected struct MethodCatalog with 16 elements"},
      {R"(["L","D","row_enrich","POST","/v1/find",null,null,null])", {},
       "invalid length 12, expected struct MethodCatalog with 16 elements"},
      {fifteen + ",null,null]", {}, "invalid length 17, expected fewer elements in array"},
  };
  expect_readings<MethodCatalog>(cases, read_method_catalog);
}

}  // namespace
}  // namespace korvela::model

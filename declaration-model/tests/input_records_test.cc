/*
 * Checks the readers for inputs, fields, outputs, connections, objects and the small records they
 * share. Each test pairs JSON texts with the expected record or the exact failure message and
 * hands the table to expect_readings, which parses, reads and compares whole records. The records
 * are tried both as an object, where keys name the fields, and as an array, where position does.
 * Two rules recur: an optional field may be absent or null in an object but needs its element in
 * an array, and only defaulted fields at the end of an array may be left off.
 */
#include <gtest/gtest.h>

#include <string>

#include "declaration-model/connection_file.h"
#include "declaration-model/field_file.h"
#include "declaration-model/input_file.h"
#include "declaration-model/match.h"
#include "declaration-model/object_file.h"
#include "declaration-model/output_file.h"
#include "declaration-model/pair_file.h"
#include "declaration-model/rate_file.h"
#include "declaration-model/tests/read_cases.h"

namespace korvela::model {
namespace {

namespace json = platform::json;

// The end of the unknown-field message for an input. The 15 keys stand in the order of the array
// form too, so the arrays below can be read against this list: the eighth element, [], is choices,
// and the fifteenth is children.
constexpr std::string_view kInputKeys =
    "one of `key`, `type`, `description`, `example`, `required`, `label`, `format`, `choices`, `default`, "
    "`accepts`, `row_value`, `object`, `depends_on`, `properties_from`, `children`";

// Every input built here has the description d, so the JSON beside it must write the same. All
// other fields keep their member defaults, which is what keys left out of the JSON must read to.
InputFile input(std::string key, InputType type = InputType::string) {
  return InputFile{.key = key, .type = type, .description = "d"};
}

TEST(InputFileReader, ReadsInputsAndTheirChildrenToAnyDepth) {
  // The expected tree has three levels: top holds middle, and middle holds leaf and other. It is
  // built from the inside, since nested takes middle as it stands; a child added to middle
  // afterwards would not be part of nested.
  InputFile nested = input("top", InputType::array);
  InputFile middle = input("middle", InputType::object);
  middle.children = {input("leaf", InputType::email), input("other")};
  nested.children = {middle};

  // Null in an optional key reads like a missing key, so the second case equals the first.
  // required and choices have defaults instead, and for them a written null is a type error. An
  // example of {} is kept as an empty object and not taken for absence. The child named other is
  // written as an array of 14 elements inside parents written as objects, so both forms mix
  // freely. Messages carry no path: "required":"yes" two levels down gives the same text as at the
  // top, and it wins over the keys missing at each level.
  const ReadCase<InputFile> cases[] = {
      {R"({"key":"k","type":"string","description":"d"})", input("k")},
      {R"({"key":"k","type":"string","description":"d","label":null,"example":null,"default":null,
           "accepts":null,"format":null,"object":null,"properties_from":null})",
       input("k")},
      {R"({"key":"k","type":"enum","description":"d","example":{},"required":true,"label":"K",
           "format":"date","choices":["a","b"],"default":"a","accepts":"template","row_value":true,
           "object":"campaign","depends_on":["x"],"properties_from":"lead","children":[]})",
       InputFile{.key = "k",
                 .type = InputType::enum_,
                 .description = "d",
                 .example = json::Object{},
                 .required = true,
                 .label = "K",
                 .format = "date",
                 .choices = {"a", "b"},
                 .default_ = "a",
                 .accepts = AcceptsFile::template_,
                 .row_value = true,
                 .object = "campaign",
                 .depends_on = {"x"},
                 .properties_from = "lead"}},
      {R"({"key":"top","type":"array","description":"d","children":[
           {"key":"middle","type":"object","description":"d","children":[
             {"key":"leaf","type":"email","description":"d"},
             ["other","string","d",null,false,null,null,[],null,null,false,null,[],null]]}]})",
       nested},

      {R"({"key":"k"})", {}, "missing field `type`"},
      {R"({"key":"k","type":"string"})", {}, "missing field `description`"},
      {R"({"type":"string","description":"d"})", {}, "missing field `key`"},
      {R"({"required":null})", {}, "invalid type: null, expected a boolean"},
      {R"({"choices":null})", {}, "invalid type: null, expected a sequence"},
      {R"({"type":"String"})", {},
       "unknown variant `String`, expected one of `string`, `email`, `domain`, `url`, `integer`, `number`, `boolean`, "
       "`enum`, `array`, `object`, `template`, `output_schema`"},
      {R"({"accepts":"field"})", {},
       "unknown variant `field`, expected one of `field_or_value`, `value_only`, `template`"},
      // A fault in a child, at any depth, is the whole input's.
      {R"({"key":"top","type":"array","description":"d","children":[
           {"key":"middle","type":"object","description":"d","children":[
             {"key":"leaf","type":"email","description":"d","wire":"w"}]}]})",
       {}, std::string("unknown field `wire`, expected ").append(kInputKeys)},
      {R"({"children":[{"children":[{"required":"yes"}]}]})", {}, "invalid type: string \"yes\", expected a boolean"},
      {R"({"children":{}})", {}, "invalid type: map, expected a sequence"},
      {R"({"children":["leaf"]})", {}, "invalid type: string \"leaf\", expected struct InputFile"},
  };
  // A row that fails an ASSERT ends the walk through this table, so later rows go unchecked until
  // it passes. A wrong value or message is recorded and the walk goes on.
  expect_readings<InputFile>(cases, read_input_file);
}

// children is the last field and the only one an array may omit. The field before it,
// properties_from, is optional, and an optional field must have its element written, if only as
// null.
TEST(InputFileReader, ArrayFormMayLeaveOffOnlyTheChildren) {
  // The text has no closing bracket, so that each case can end the array itself or go on with more
  // elements.
  const std::string fourteen = R"(["k","string","d",null,false,null,null,[],null,null,false,null,[],null)";
  // 14 elements leave children at its default, and a fifteenth of [] gives the same input. With 13
  // the element for properties_from is missing and the length is refused; with 16 there is one
  // element more than there are fields.
  const ReadCase<InputFile> cases[] = {
      {fourteen + "]", input("k")},
      {fourteen + ",[]]", input("k")},
      {R"(["k","string","d",null,false,null,null,[],null,null,false,null,[]])", {},
       "invalid length 13, expected struct InputFile with 15 elements"},
      {fourteen + ",[],null]", {}, "invalid length 16, expected fewer elements in array"},
  };
  expect_readings<InputFile>(cases, read_input_file);
}

// kind is stored here as the JSON it was written as, without a check of its content. A bad kind
// therefore passes these readers and can only be reported by whoever reads it later.
TEST(FieldAndOutputFileReaders, HoldTheirKindsRawForALaterReading) {
  // {"fixed":1} is kept as it is, although read_input_kind_file refuses a number under fixed. The
  // same goes for null: kind is required but raw, so a written null is a value, while a missing
  // key is an error. note is optional, yet the four-element array fails because its place must be
  // filled with null.
  const ReadCase<FieldFile> fields[] = {
      {R"({"input":"email","in":"body","kind":"text"})",
       FieldFile{.input = "email", .in = PlaceFile::body, .kind = "text"}},
      {R"({"input":"id","wire":"lead_id","in":"path","kind":null,"note":"n"})",
       FieldFile{.input = "id", .wire = "lead_id", .in = PlaceFile::path, .kind = nullptr, .note = "n"}},
      {R"(["q",null,"query",{"fixed":1}])", {}, "invalid length 4, expected struct FieldFile with 5 elements"},
      {R"(["q",null,"query",{"fixed":1},null])",
       FieldFile{.input = "q", .in = PlaceFile::query, .kind = parse_json(R"({"fixed":1})")}},
      {R"({"input":"email","in":"body"})", {}, "missing field `kind`"},
      {R"({"input":"email","in":"header","kind":"text"})", {},
       "unknown variant `header`, expected one of `body`, `query`, `path`"},
      {R"({"input":"email","at":"body"})", {},
       "unknown field `at`, expected one of `input`, `wire`, `in`, `kind`, `note`"},
  };
  expect_readings<FieldFile>(fields, read_field_file);

  // from must be present and must be a list, but the list may be empty, as in the case for all. A
  // lone pointer is not wrapped into a list. An unknown key is reported ahead of missing ones: the
  // last case lacks from and kind as well, but the message names wire.
  const ReadCase<OutputFile> outputs[] = {
      {R"({"to":"email","from":["/email","/data/email"],"kind":{"join":"/x"}})",
       OutputFile{.to = "email", .from = {"/email", "/data/email"}, .kind = parse_json(R"({"join":"/x"})")}},
      {R"({"to":"all","from":[],"kind":7,"note":"n"})", OutputFile{.to = "all", .kind = 7, .note = "n"}},
      {R"(["to",["/a"],"text",null])", OutputFile{.to = "to", .from = {"/a"}, .kind = "text"}},
      {R"(["to",["/a"],"text"])", {}, "invalid length 3, expected struct OutputFile with 4 elements"},
      {R"({"to":"a","from":"/a","kind":"text"})", {}, "invalid type: string \"/a\", expected a sequence"},
      {R"({"to":"a","kind":"text"})", {}, "missing field `from`"},
      {R"({"to":"a","wire":"w"})", {}, "unknown field `wire`, expected one of `to`, `from`, `kind`, `note`"},
  };
  expect_readings<OutputFile>(outputs, read_output_file);
}

TEST(ConnectionFileReader, ReadsConnectionFields) {
  // Unlike the raw kinds of fields and outputs, the kind of a connection is read on the spot, so
  // password fails here with the list of known variants. The empty braces in the array case stand
  // for text, which is the default variant. required has a default, but help follows it and has
  // none, so an array of four elements cannot be completed.
  const ReadCase<ConnectionFile> cases[] = {
      {R"({"name":"api_token","label":"API token","kind":"secret","help":"h"})",
       ConnectionFile{.name = "api_token", .label = "API token", .kind = {.variant = ConnectionKindFile::Variant::secret},
                      .help = "h"}},
      {R"({"name":"instance_url","label":"URL","kind":{"url":["*.example.com"]},"required":true,"help":"h"})",
       ConnectionFile{.name = "instance_url",
                      .label = "URL",
                      .kind = {.variant = ConnectionKindFile::Variant::url, .hosts = {"*.example.com"}},
                      .required = true,
                      .help = "h"}},
      {R"(["n","l","text",false,"h"])",
       ConnectionFile{.name = "n", .label = "l", .kind = {}, .help = "h"}},
      {R"(["n","l","text",false])", {}, "invalid length 4, expected struct ConnectionFile with 5 elements"},
      {R"({"name":"n","label":"l","kind":"text"})", {}, "missing field `help`"},
      {R"({"name":"n","label":"l","kind":"password","help":"h"})", {},
       "unknown variant `password`, expected one of `text`, `secret`, `url`"},
      {R"({"name":"n","secret":true})", {},
       "unknown field `secret`, expected one of `name`, `label`, `kind`, `required`, `help`"},
  };
  expect_readings<ConnectionFile>(cases, read_connection_file);
}

TEST(ObjectFileReader, ReadsObjectsWithTheirPagingParts) {
  // Holds just the four fields that an object cannot do without. Everything else must come out at
  // its default, whether the key is missing or, for an optional one, null.
  const ObjectFile minimal{.name = "campaign", .read = "list_campaigns", .items = "/data", .label = "/name"};
  // page_size, cursor and page are independent of each other, and the reader accepts all three in
  // one object. Each is a record of its own and may take the array form, as page does with
  // ["page","/page",15]. A size must be written in plain digits: 15.0 and -1 are refused, and so
  // is 18446744073709551616, one above the 64-bit range. The small records look alike but differ
  // in their second key, which is next for a cursor, from for a param and value for a fixed one,
  // so a mix-up is reported as an unknown field.
  const ReadCase<ObjectFile> cases[] = {
      {R"({"name":"campaign","read":"list_campaigns","items":"/data","label":"/name"})", minimal},
      {R"({"name":"campaign","read":"list_campaigns","items":"/data","label":"/name","id":null,
           "page_size":null,"cursor":null,"page":null})",
       minimal},
      {R"({"name":"campaign","read":"list_campaigns","items":"/data","id":"/id","label":"/name",
           "page_size":{"input":"limit","size":100},"cursor":{"input":"after","next":"/next"},
           "page":["page","/page",15],"params":[{"input":"a","from":"b"}],"fixed":[{"input":"style","value":"cursor"}],
           "property":true})",
       ObjectFile{.name = "campaign",
                  .read = "list_campaigns",
                  .items = "/data",
                  .id = "/id",
                  .label = "/name",
                  .page_size = PageSizeFile{"limit", 100},
                  .cursor = CursorFile{"after", "/next"},
                  .page = PageFile{"page", "/page", 15},
                  .params = {ParamFile{"a", "b"}},
                  .fixed = {FixedFile{"style", "cursor"}},
                  .property = true}},
      {R"({"params":null})", {}, "invalid type: null, expected a sequence"},
      {R"({"fixed":[{"input":"style","value":1}]})", {}, "invalid type: number, expected a string"},
      {R"({"page":{"input":"p","current":"/p","size":15.0}})", {}, "invalid number"},
      {R"({"page":{"input":"p","current":"/p","size":-1}})", {}, "invalid number"},
      {R"({"page":{"input":"p","current":"/p","size":18446744073709551616}})", {}, "invalid number"},
      {R"({"page":{"input":"p","current":"/p"}})", {}, "missing field `size`"},
      {R"({"page_size":{"input":"limit"}})", {}, "missing field `size`"},
      {R"({"cursor":{"input":"after","next":"/n","prev":"/p"}})", {}, "unknown field `prev`, expected `input` or `next`"},
      {R"({"params":[{"input":"a","value":"b"}]})", {}, "unknown field `value`, expected `input` or `from`"},
      {R"({"fixed":[{"input":"a","from":"b"}]})", {}, "unknown field `from`, expected `input` or `value`"},
      {R"({"name":"n","size":1})", {},
       "unknown field `size`, expected one of `name`, `read`, `items`, `id`, `label`, `page_size`, `cursor`, `page`, "
       "`params`, `fixed`, `property`"},
      {R"({"name":"n","read":"r","label":"/l"})", {}, "missing field `items`"},
      {R"("x")", {}, "invalid type: string \"x\", expected struct ObjectFile"},
  };
  expect_readings<ObjectFile>(cases, read_object_file);

  // The largest 64-bit value, one below the number refused in the table above, must arrive without
  // loss. All three fields of a page are required, so its array cannot be shortened.
  const ReadCase<PageFile> pages[] = {
      {R"({"input":"p","current":"/p","size":18446744073709551615})", PageFile{"p", "/p", 18446744073709551615u}},
      {R"(["p","/p"])", {}, "invalid length 2, expected struct PageFile with 3 elements"},
  };
  expect_readings<PageFile>(pages, read_page_file);
}

TEST(ObjectFileReader, ArrayFormMayLeaveOffPropertyFixedAndParams) {
  const ObjectFile minimal{.name = "o", .read = "r", .items = "/i", .label = "/l"};
  // The eleven positions are name, read, items, id, label, page_size, cursor, page, params, fixed
  // and property. The last three have defaults, so eight elements are enough, and nine or ten read
  // the same as long as the lists are empty. Seven would leave out page, which is optional and
  // needs at least a null. Twelve is one too many.
  const ReadCase<ObjectFile> cases[] = {
      {R"(["o","r","/i",null,"/l",null,null,null])", minimal},
      {R"(["o","r","/i",null,"/l",null,null,null,[]])", minimal},
      {R"(["o","r","/i",null,"/l",null,null,null,[],[]])", minimal},
      {R"(["o","r","/i",null,"/l",null,null,null,[],[],false])", minimal},
      {R"(["o","r","/i",null,"/l",null,null])", {}, "invalid length 7, expected struct ObjectFile with 11 elements"},
      {R"(["o","r","/i",null,"/l",null,null,null,[],[],false,1])", {}, "invalid length 12, expected fewer elements in array"},
  };
  expect_readings<ObjectFile>(cases, read_object_file);
}

TEST(SharedRecordReaders, ReadMatchPairAndRate) {
  // Both members are strings, so exchanging them in the struct or the field table would still
  // compile. The array case ties position to member and the object case, written with equals
  // first, ties key to member. The key is is unknown here, and is reported before the missing
  // equals.
  const ReadCase<Match> matches[] = {
      {R"(["/status","not_found"])", Match{"/status", "not_found"}},
      {R"({"equals":"x","at":"/a"})", Match{"/a", "x"}},
      {R"(["/status"])", {}, "invalid length 1, expected struct Match with 2 elements"},
      {R"({"at":"/a"})", {}, "missing field `equals`"},
      {R"({"at":"/a","is":"x"})", {}, "unknown field `is`, expected `at` or `equals`"},
      {R"({"at":"/a","equals":1})", {}, "invalid type: number, expected a string"},
  };
  expect_readings<Match>(matches, read_match);

  // Position one is to and position two is from, in the array as in the struct. Again two strings,
  // so the cases that read successfully are what would reveal a swap.
  const ReadCase<PairFile> pairs[] = {
      {R"({"to":"email","from":"/email"})", PairFile{"email", "/email"}},
      {R"(["email","/email"])", PairFile{"email", "/email"}},
      {R"({"to":"email","at":"/email"})", {}, "unknown field `at`, expected `to` or `from`"},
      {R"({"from":"/email"})", {}, "missing field `to`"},
  };
  expect_readings<PairFile>(pairs, read_pair_file);

  // Both limits are optional, so {} is a complete rate with neither set and a null key changes
  // nothing. The array form still needs both places: [null,null] is read, [60] is not.
  // requests_per_minute is 32 bits wide, so 4294967295 is its largest value and 4294967296 is
  // refused.
  const ReadCase<RateFile> rates[] = {
      {R"({"requests_per_minute":4294967295,"window_ms":60000})", RateFile{4294967295u, 60000}},
      {R"({})", RateFile{}},
      {R"({"window_ms":null})", RateFile{}},
      {R"([null,null])", RateFile{}},
      {R"([60])", {}, "invalid length 1, expected struct RateFile with 2 elements"},
      {R"({"requests_per_minute":4294967296})", {}, "invalid number"},
      {R"({"window":60000})", {}, "unknown field `window`, expected `requests_per_minute` or `window_ms`"},
  };
  expect_readings<RateFile>(rates, read_rate_file);
}

}  // namespace
}  // namespace korvela::model

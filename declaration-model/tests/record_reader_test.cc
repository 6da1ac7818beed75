/*
 * Checks the table-driven record reader on structs made up for the purpose, independent of the
 * real declaration records. A field table ties each JSON key to a struct member, a kind that reads
 * the value and a presence that says what happens when it is missing; a layout adds the name used
 * in messages. The tests run the object form and the array form on their own, then read_record,
 * which picks between them by the type of the value. The closing tests cover how messages quote
 * strings and list names. Expected texts are compared exactly, so any change of wording shows up
 * here.
 */
#include "declaration-model/record_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "declaration-model/enums.h"
#include "declaration-model/field_kinds.h"
#include "declaration-model/reading_messages.h"
#include "declaration-model/tests/read_cases.h"

namespace korvela::model {
namespace {

namespace json = platform::json;

struct Inner {
  std::string a{};
  std::optional<std::uint16_t> b{};
  friend bool operator==(const Inner&, const Inner&) = default;
};

ReadResult<Inner> read_inner(json::Value&& value);

// The order of the rows is part of the behaviour: it gives the element positions of the array
// form, the order of keys in the unknown-field message and which missing field is named first.
constexpr Field<Inner> kInnerFields[] = {
    {"a", required, to<&Inner::a, kind::Text>},
    {"b", optional, to<&Inner::b, kind::U16>},
};
// The text is printed as it stands in messages, as in "expected struct Inner", so it has to
// include the word struct.
constexpr RecordLayout<Inner> kInner{"struct Inner", kInnerFields};
// Binds the layout, which leaves a function of the value alone. That is the shape kind::Record
// takes, so an Inner can be nested in other records.
ReadResult<Inner> read_inner(json::Value&& value) { return read_record(kInner, std::move(value)); }

// Every kind under every presence that the declarations use.
struct Sample {
  std::string name{};
  // Filled by the 16-bit kind: 65535 is the largest count that can be read, and 65536 must fail
  // instead of wrapping to 0.
  std::uint16_t count = 0;
  // Required and raw. A default-made value equals JSON null, so expected samples may leave data
  // out where the text says "data":null.
  json::Value data{};
  std::optional<std::string> note{};
  std::optional<std::uint32_t> size{};
  std::optional<std::uint64_t> total{};
  bool on = false;
  // Tells three states apart: true, false, and not given. A plain bool such as on cannot tell a
  // written false from a missing key.
  std::optional<bool> maybe{};
  std::optional<Tier> tier{};
  std::optional<Inner> inner{};
  std::vector<std::string> tags{};
  std::vector<std::vector<std::string>> groups{};
  std::map<std::string, std::string> headers{};
  // Raw entries keep their nulls, so {"y":null} gives an entry y that holds null and not a missing
  // entry.
  std::map<std::string, json::Value> results{};
  // Optional and raw together: the rule for optional fields comes first, so a written null leaves
  // this empty and does not store a JSON null. That is the opposite of what data does.
  std::optional<json::Value> raw{};
  std::vector<Inner> items{};
  // Compares every member, so a field added to the struct is covered by the existing cases without
  // further code.
  friend bool operator==(const Sample&, const Sample&) = default;
};

// A row names its member by pointer, so the kind has to suit the member's type. Kinds nest like
// the containers they fill: groups is a list of lists of text, and each level brings its own type
// check. A new row also has to be added to kSampleKeys, at the same place.
constexpr Field<Sample> kSampleFields[] = {
    {"name", required, to<&Sample::name, kind::Text>},
    {"count", required, to<&Sample::count, kind::U16>},
    {"data", required, to<&Sample::data, kind::Raw>},
    {"note", optional, to<&Sample::note, kind::Text>},
    {"size", optional, to<&Sample::size, kind::U32>},
    {"total", optional, to<&Sample::total, kind::U64>},
    {"on", defaulted, to<&Sample::on, kind::Bool>},
    {"maybe", optional, to<&Sample::maybe, kind::Bool>},
    {"tier", optional, to<&Sample::tier, kind::Enum<read_tier>>},
    {"inner", optional, to<&Sample::inner, kind::Record<read_inner>>},
    {"tags", defaulted, to<&Sample::tags, kind::List<kind::Text>>},
    {"groups", defaulted, to<&Sample::groups, kind::List<kind::List<kind::Text>>>},
    {"headers", defaulted, to<&Sample::headers, kind::Map<kind::Text>>},
    {"results", defaulted, to<&Sample::results, kind::Map<kind::Raw>>},
    {"raw", optional, to<&Sample::raw, kind::Raw>},
    {"items", defaulted, to<&Sample::items, kind::List<kind::Record<read_inner>>>},
};
constexpr RecordLayout<Sample> kSample{"struct Sample", kSampleFields};

// Written out by hand and not built from the table, so that a change in the table's order or keys
// is noticed.
constexpr std::string_view kSampleKeys =
    "one of `name`, `count`, `data`, `note`, `size`, `total`, `on`, `maybe`, `tier`, `inner`, `tags`, "
    "`groups`, `headers`, `results`, `raw`, `items`";

// Builds expected objects in code, for values that cannot be written as a short literal. The
// members of an initializer list are constant, so key and value are copied into the object.
json::Value object_of(std::initializer_list<std::pair<const char*, json::Value>> members) {
  json::Object object;
  for (const auto& [key, value] : members) object.append_new(key, value);
  return object;
}

TEST(RecordReader, ObjectFormReadsEveryKindAndPresence) {
  // Keys differ by case alone here, Name against name, and the message is too long to repeat
  // inside the table.
  const std::string unknown = "unknown field `Name`, expected " + std::string(kSampleKeys);
  // Two kinds of number failure are kept apart. A value of the wrong type names the wanted width,
  // as "2" does with "expected u16", while a number that does not fit says only "invalid number".
  // 2.0 and 2e0 both equal 2 but are refused for their spelling. Swapping size and count in two
  // otherwise equal texts swaps the message, which shows that members are read in written order
  // and reading ends at the first bad one. Inside nested records and lists the inner message is
  // passed on unchanged.
  const ReadCase<Sample> cases[] = {
      // Only the required fields: optional ones absent, defaulted ones default.
      {R"({"name":"n","count":1,"data":null})", Sample{.name = "n", .count = 1}},
      {R"({"data":[1,"x"],"count":65535,"name":""})",
       Sample{.name = "", .count = 65535, .data = json::Array{1, "x"}}},
      // A null optional of every kind is absent.
      {R"({"name":"n","count":1,"data":0,"note":null,"size":null,"total":null,"maybe":null,"tier":null,
           "inner":null,"raw":null})",
       Sample{.name = "n", .count = 1, .data = 0}},
      {R"({"name":"n","count":1,"data":{},"note":"x","size":4294967295,"total":18446744073709551615,
           "on":true,"maybe":false,"tier":"official","inner":{"b":7,"a":"in"},"raw":{"k":[]}})",
       Sample{.name = "n",
              .count = 1,
              .data = json::Object{},
              .note = "x",
              .size = 4294967295u,
              .total = 18446744073709551615u,
              .on = true,
              .maybe = false,
              .tier = Tier::official,
              .inner = Inner{"in", 7},
              .raw = object_of({{"k", json::Array{}}})}},
      // A nested record in its array form, lists in order, maps by key bytes.
      {R"({"name":"n","count":1,"data":null,"inner":["in",null],"tags":["b","a","b"],
           "groups":[[],["x","y"]],"headers":{"b":"2","a":"1","B":"3"},"results":{"z":1,"y":null},
           "items":[{"a":"1"},["2",2]]})",
       Sample{.name = "n",
              .count = 1,
              .inner = Inner{"in", std::nullopt},
              .tags = {"b", "a", "b"},
              .groups = {{}, {"x", "y"}},
              .headers = {{"B", "3"}, {"a", "1"}, {"b", "2"}},
              .results = {{"y", nullptr}, {"z", 1}},
              .items = {Inner{"1", std::nullopt}, Inner{"2", 2}}}},

      // Keys match byte for byte; a member of no field names every key in order.
      {R"({"Name":"n","count":1,"data":null})", {}, unknown},
      {R"({"name":"n","count":1,"data":null,"inner":{"a":"x","c":1}})", {}, "unknown field `c`, expected `a` or `b`"},
      // Missing fields: the first required one in declared order, after every member.
      {R"({"data":null})", {}, "missing field `name`"},
      {R"({"name":"n"})", {}, "missing field `count`"},
      {R"({"count":1,"name":"n"})", {}, "missing field `data`"},
      {R"({"name":"n","count":1,"data":null,"inner":{}})", {}, "missing field `a`"},
      // A bad member wins over a missing field, and the first bad member wins.
      {R"({"note":7})", {}, "invalid type: number, expected a string"},
      {R"({"size":"1","count":-1})", {}, "invalid type: string \"1\", expected u32"},
      {R"({"count":-1,"size":"1"})", {}, "invalid number"},

      // Integers: digits only, within the width, tested on the written text.
      {R"({"name":"n","count":65536,"data":null})", {}, "invalid number"},
      {R"({"name":"n","count":-0,"data":null})", {}, "invalid number"},
      {R"({"name":"n","count":-1,"data":null})", {}, "invalid number"},
      {R"({"name":"n","count":2.0,"data":null})", {}, "invalid number"},
      {R"({"name":"n","count":2e0,"data":null})", {}, "invalid number"},
      {R"({"name":"n","count":1,"data":null,"size":4294967296})", {}, "invalid number"},
      {R"({"name":"n","count":1,"data":null,"total":18446744073709551616})", {}, "invalid number"},
      {R"({"name":"n","count":"2","data":null})", {}, "invalid type: string \"2\", expected u16"},
      {R"({"name":"n","count":null,"data":null})", {}, "invalid type: null, expected u16"},
      {R"({"name":"n","count":1,"data":null,"total":true})", {}, "invalid type: boolean `true`, expected u64"},

      // Required and defaulted fields refuse null unless raw.
      {R"({"name":null,"count":1,"data":null})", {}, "invalid type: null, expected a string"},
      {R"({"name":"n","count":1,"data":null,"on":null})", {}, "invalid type: null, expected a boolean"},
      {R"({"name":"n","count":1,"data":null,"tags":null})", {}, "invalid type: null, expected a sequence"},
      {R"({"name":"n","count":1,"data":null,"headers":null})", {}, "invalid type: null, expected a map"},
      {R"({"name":"n","count":1,"data":null,"maybe":0})", {}, "invalid type: number, expected a boolean"},

      // Lists, lists of lists and maps pass the first bad element's message on.
      {R"({"name":"n","count":1,"data":null,"tags":{}})", {}, "invalid type: map, expected a sequence"},
      {R"({"name":"n","count":1,"data":null,"tags":["a",false]})", {}, "invalid type: boolean `false`, expected a string"},
      {R"({"name":"n","count":1,"data":null,"groups":[["a"],"c"]})", {}, "invalid type: string \"c\", expected a sequence"},
      {R"({"name":"n","count":1,"data":null,"headers":{"a":"1","b":1}})", {}, "invalid type: number, expected a string"},
      {R"({"name":"n","count":1,"data":null,"headers":[]})", {}, "invalid type: sequence, expected a map"},
      {R"({"name":"n","count":1,"data":null,"items":[{"a":"1"},{"a":1}]})", {}, "invalid type: number, expected a string"},

      // Nested records and enums fail with their own messages.
      {R"({"name":"n","count":1,"data":null,"inner":"x"})", {}, "invalid type: string \"x\", expected struct Inner"},
      {R"({"name":"n","count":1,"data":null,"inner":7})", {}, "invalid type: number, expected struct Inner"},
      {R"({"name":"n","count":1,"data":null,"inner":["a",1,2]})", {}, "invalid length 3, expected fewer elements in array"},
      {R"({"name":"n","count":1,"data":null,"tier":"Official"})", {},
       "unknown variant `Official`, expected one of `community`, `vendor_verified`, `official`"},
      {R"({"name":"n","count":1,"data":null,"tier":1})", {}, "invalid type: number, expected string or map"},
  };
  // The helper calls a reader with the value alone, so the lambda supplies the layout. Calling the
  // object form directly keeps the choice between forms out of this test; every text in the table
  // is an object.
  expect_readings<Sample>(cases, [](json::Value&& v) { return read_object_form(kSample, std::move(v)); });
}

TEST(RecordReader, ObjectFormRefusesAKeyGivenTwice) {
  // A parsed object holds a key once; one that was built may hold it twice.
  json::Object object;
  // append_new adds the member without looking for an equal key, which is how the object comes to
  // hold name twice.
  object.append_new("name", "n");
  object.append_new("count", 1);
  object.append_new("name", "m");
  // data is required and absent here, but the message is about the second name: a repeated key is
  // met while the members are read, and missing fields are judged only afterwards.
  auto read = read_object_form(kSample, std::move(object));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "duplicate field `name`");
}

// Array form positions: an optional field, a defaulted one, a required one and a
// defaulted one at the end.
struct Row {
  std::optional<std::string> a{};
  std::vector<std::string> b{};
  std::uint32_t c = 0;
  bool d = false;
  friend bool operator==(const Row&, const Row&) = default;
};
// The mix of presences is what the array test depends on. c, required and third, separates the
// defaulted b from the defaulted d, so an array can end before d but not before c.
constexpr Field<Row> kRowFields[] = {
    {"a", optional, to<&Row::a, kind::Text>},
    {"b", defaulted, to<&Row::b, kind::List<kind::Text>>},
    {"c", required, to<&Row::c, kind::U32>},
    {"d", defaulted, to<&Row::d, kind::Bool>},
};
constexpr RecordLayout<Row> kRow{"struct Row", kRowFields};

TEST(RecordReader, ArrayFormMatchesElementsToFieldsInOrder) {
  // The length in a failure is the position at which reading got stuck, not always the number of
  // elements. For ["x"], a takes "x", b is past the end and takes its default, then c at position
  // 2 has none, so the message says length 2 for an array of one. [] stops at a, position 0, as an
  // optional field does not fall back. [null,[],0] reaches the end with d at false. In the last
  // case 1.5 is reported although there is also a fifth element too many.
  const ReadCase<Row> cases[] = {
      {R"(["x",["y"],3,true])", Row{"x", {"y"}, 3, true}},
      {R"([null,[],0])", Row{std::nullopt, {}, 0, false}},
      // An optional field needs its element; defaulted ones take their default
      // only after the end, up to the first field without a default.
      {R"([])", {}, "invalid length 0, expected struct Row with 4 elements"},
      {R"(["x"])", {}, "invalid length 2, expected struct Row with 4 elements"},
      {R"(["x",[]])", {}, "invalid length 2, expected struct Row with 4 elements"},
      {R"(["x",[],1,false,null])", {}, "invalid length 5, expected fewer elements in array"},
      // Elements are read before the length is judged.
      {R"([1])", {}, "invalid type: number, expected a string"},
      {R"(["x",null,1])", {}, "invalid type: null, expected a sequence"},
      {R"(["x",[],1,null])", {}, "invalid type: null, expected a boolean"},
      {R"(["x",[],1.5,true,0])", {}, "invalid number"},
  };
  expect_readings<Row>(cases, [](json::Value&& v) { return read_array_form(kRow, std::move(v)); });
}

TEST(RecordReader, AnyValueGoesToTheFormOfItsType) {
  // The object and the array in the first two cases describe the same Row. A string, null, boolean
  // or number has no form to go to and fails with the layout's name, and null is not taken for an
  // empty record.
  const ReadCase<Row> cases[] = {
      {R"({"c":1})", Row{std::nullopt, {}, 1, false}},
      {R"([null,[],1])", Row{std::nullopt, {}, 1, false}},
      {R"("x")", {}, "invalid type: string \"x\", expected struct Row"},
      {R"(null)", {}, "invalid type: null, expected struct Row"},
      {R"(true)", {}, "invalid type: boolean `true`, expected struct Row"},
      {R"(2)", {}, "invalid type: number, expected struct Row"},
  };
  expect_readings<Row>(cases, [](json::Value&& v) { return read_record(kRow, std::move(v)); });
}

TEST(ReadingMessages, StringsAreQuotedWithTheirSpecialCharactersEscaped) {
  struct Case {
    std::string_view json;
    std::string_view message;
  };
  const Case cases[] = {
      {R"("a\"b\nc")", R"(invalid type: string "a\"b\nc", expected u16)"},
      {R"("back\\slash\ttab\rcr")", R"(invalid type: string "back\\slash\ttab\rcr", expected u16)"},
      {R"("\u0000\u0001\u001f\u007f")", R"(invalid type: string "\0\u{1}\u{1f}\u{7f}", expected u16)"},
      {R"("\u0085 é ' \u2028")", "invalid type: string \"\\u{85} é ' \u2028\", expected u16"},
      {R"("")", R"(invalid type: string "", expected u16)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Any string is the wrong type for a number kind, so this is the shortest way to a message
    // that quotes the string.
    auto read = kind::U16::read(parse_json(c.json));
    // error() is only meaningful after a failed read, so a read that succeeds must end the test
    // here.
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, c.message);
  }
}

// These lists end the unknown-field and unknown-variant messages. A single name stands alone, two
// are joined by "or", and from three on the list opens with "one of" and uses commas only, without
// "or" before the last name.
TEST(ReadingMessages, NameListsJoinOneTwoOrMany) {
  constexpr std::string_view one[] = {"a"};
  constexpr std::string_view two[] = {"never", "until_received"};
  constexpr std::string_view three[] = {"x", "y", "z"};
  EXPECT_EQ(name_list(one), "`a`");
  EXPECT_EQ(name_list(two), "`never` or `until_received`");
  EXPECT_EQ(name_list(three), "one of `x`, `y`, `z`");
}

}  // namespace
}  // namespace korvela::model

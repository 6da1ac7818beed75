/*
 * Runs check_limits and is_nullable_any_of over tables of small JSON schemas and compares each
 * outcome as text. The helpers build schema text, json parses it and outcome turns the result into
 * one string, so a row expects either the compact canonical schema or the exact refusal message.
 * Because the comparison is textual, key order and message wording are part of what is tested. The
 * check_limits tests go through run, which also verifies that the input is left unchanged.
 */
#include "korvela-model/src/model/schema_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "korvela-model/tests/outcomes.h"
#include "platform/json/writer.h"

namespace korvela::model::output_schema {
namespace {

using testing::json;
using testing::outcome;

using Properties = std::vector<std::pair<std::string, std::string>>;

// A canonical object node of these properties, all required.
std::string object_of(const Properties& properties) {
  std::string text = R"({"type":"object","properties":{)";
  std::string required;
  for (const auto& [name, node] : properties) {
    // The list of required names is empty only before the first property, since each pass adds at
    // least two quotes to it, so it also tells when a comma is due in both lists.
    if (!required.empty()) {
      text += ',';
      required += ',';
    }
    // Name and node are pasted in as they are: a name must need no JSON escaping, and a node must
    // already be valid JSON text.
    text += '"' + name + "\":" + node;
    required += '"' + name + '"';
  }
  // The order of these keys matters to callers that use the same text as schema and as expected
  // result: check_limits keeps the keys that are present in their places, so this text must come
  // back byte for byte.
  return text + R"(},"required":[)" + required + R"(],"additionalProperties":false})";
}

// Gives the names p0, p1 and so on, which are distinct and valid as field names, so a table row
// built from them can only fail on the number of its values or optionals.
Properties numbered(std::size_t count, const std::string& node) {
  Properties properties;
  for (std::size_t i = 0; i < count; ++i) properties.emplace_back("p" + std::to_string(i), node);
  return properties;
}

// The count is of pieces, not bytes: a three-byte character repeated 300 times gives 900 bytes.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The list is numbered from zero and only the first entry goes without a leading comma: choices(2)
// gives {"type":"string","enum":["c0","c1"]}.
std::string choices(std::size_t count) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) list += (i ? ",\"c" : "\"c") + std::to_string(i) + '"';
  return R"({"type":"string","enum":[)" + list + "]}";
}

constexpr const char* kString = R"({"type":"string"})";
// The null member stands second, as in the canonical form, so schemas built from this text are
// expected back unchanged.
constexpr const char* kOptionalString = R"({"anyOf":[{"type":"string"},{"type":"null"}]})";

// Owns its texts, because many rows are put together at run time from the helpers.
struct Case {
  std::string name;
  std::string schema;
  std::string expected;  // the canonical compact text, or the message
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The row's name is added to a failure message; the expectations below do not stop the loop,
    // so the remaining rows still run.
    SCOPED_TRACE(c.name);
    platform::json::Value schema = json(c.schema);
    // A copy taken before the call, for the last expectation: check_limits must leave the caller's
    // schema alone, both when it returns a canonical form and when it refuses.
    const platform::json::Value before = schema;
    EXPECT_EQ(outcome(check_limits(schema)), c.expected);
    EXPECT_EQ(schema, before);
  }
}

TEST(CheckLimits, GivesTheCanonicalForm) {
  // Covers the accepted shapes in one schema: a description on a string, an enum inside array
  // items, a description beside anyOf rather than inside it, a name with a digit and an
  // underscore, and a plain null type.
  const std::string canonical = object_of({
      {"name", R"({"type":"string","description":"Full name"})"},
      {"tags", R"({"type":"array","items":{"type":"string","enum":["a","b"]}})"},
      {"nick", R"({"anyOf":[{"type":"string"},{"type":"null"}],"description":"d"})"},
      {"a1_", R"({"type":"null"})"},
  });
  // The rows after the first show what the check changes by itself. A null member written first
  // moves to second place and loses its title, although a title on an ordinary node is refused.
  // Missing keys are appended, additionalProperties before required, and the new required list
  // follows the order of the properties. A required list that is present keeps both its place and
  // its own order, here b before a.
  run({
      {"canonical stays as it is", canonical, canonical},
      {"the null schema goes second, its other keys dropped",
       R"({"type":"object","properties":{"n":{"anyOf":[{"type":"null","title":"x"},{"type":"integer"}]}},"required":["n"],"additionalProperties":false})",
       R"({"type":"object","properties":{"n":{"anyOf":[{"type":"integer"},{"type":"null"}]}},"required":["n"],"additionalProperties":false})"},
      {"additionalProperties then required are appended",
       R"({"type":"object","properties":{"a":{"type":"boolean"},"b":{"type":"number"}}})",
       R"({"type":"object","properties":{"a":{"type":"boolean"},"b":{"type":"number"}},"additionalProperties":false,"required":["a","b"]})"},
      {"a present required keeps its place",
       R"({"required":["b","a"],"type":"object","properties":{"a":{"type":"boolean"},"b":{"type":"number"}}})",
       R"({"required":["b","a"],"type":"object","properties":{"a":{"type":"boolean"},"b":{"type":"number"}},"additionalProperties":false})"},
  });
}

// Several rows hold two faults and so fix which one is reported. With "format" written before
// "$ref", the message still names "$ref"; with "title" before "examples", both unknown to the
// check, the first written is named. A string node carrying both items and properties is refused
// for its properties, even though items comes first in the text.
TEST(CheckLimits, RefusesTheFirstFaultWithItsPlace) {
  // Puts the node under test at field a of an otherwise valid schema, so its message starts with
  // "field /a". Rows about the root write the whole schema themselves and expect "the schema"
  // instead.
  auto root = [](const std::string& node) { return object_of({{"a", node}}); };
  // Paths name each property on the way down and use * for the items of an array, while anyOf adds
  // no step: a fault in the value of an optional is reported at /a itself. Nodes and names are
  // checked in the order of the properties, so an empty node a is refused before the bad name B
  // after it. For required, ["a","a"] beside properties a and b has the right length, so comparing
  // lengths alone would not catch it.
  run({
      {"a list", "[]", R"(the schema must be an object ("type": "object"))"},
      {"an array root", R"({"type":"array","items":{"type":"string"}})",
       R"(the schema must be an object ("type": "object"))"},
      {"no type", R"({"properties":{"a":{"type":"string"}}})", R"(the schema must be an object ("type": "object"))"},
      {"not an object node", root("true"), "field /a must be a schema object"},
      {"refused keys in their fixed order", root(R"({"type":"string","format":"email","$ref":"#/x"})"),
       R"(field /a: "$ref" is not supported)"},
      {"a refused key on the root", R"({"$defs":{},"type":"object","properties":{"a":{"type":"string"}}})",
       R"(the schema: "$defs" is not supported)"},
      {"an unknown key in the node's order", root(R"({"type":"string","title":"T","examples":[]})"),
       R"(field /a: "title" is not supported)"},
      {"a description that is no text", root(R"({"type":"string","description":5})"),
       "field /a: a description is text of 300 characters at most"},
      {"anyOf beside a type", root(R"({"anyOf":[{"type":"string"},{"type":"null"}],"type":"string"})"),
       R"(field /a: anyOf stands alone, as [type, {"type": "null"}])"},
      {"anyOf of two values", root(R"({"anyOf":[{"type":"string"},{"type":"integer"}]})"),
       R"(field /a: anyOf is only for an optional value, [type, {"type": "null"}])"},
      {"anyOf of two nulls", root(R"({"anyOf":[{"type":"null"},{"type":"null"}]})"),
       R"(field /a: anyOf is only for an optional value, [type, {"type": "null"}])"},
      {"an optional inside an optional", root(R"({"anyOf":[)" + std::string(kOptionalString) + R"(,{"type":"null"}]})"),
       R"(field /a: anyOf is only for an optional value, [type, {"type": "null"}])"},
      {"the value node of an optional is checked at its place",
       root(R"({"anyOf":[{"type":"null"},{"type":"string","pattern":"x"}]})"),
       R"(field /a: "pattern" is not supported)"},
      {"no type", root(R"({"description":"d"})"), "field /a needs a type"},
      {"a type that is a number", root(R"({"type":5})"), "field /a needs a type"},
      {"a type list", root(R"({"type":["string","null"]})"),
       R"(field /a: write an optional value as anyOf [type, {"type": "null"}], not a type list)"},
      {"an unknown type", root(R"({"type":"text"})"),
       R"(field /a: type "text" is not one of string, number, integer, boolean, object, array, null)"},
      {"enum on a number", root(R"({"type":"number","enum":["1"]})"), "field /a: enum is a list of text choices on a string"},
      {"an empty enum", root(R"({"type":"string","enum":[]})"), "field /a: enum is a list of text choices on a string"},
      {"an enum with a number", root(R"({"type":"string","enum":["a",1]})"),
       "field /a: enum is a list of text choices on a string"},
      {"items on an object", root(R"({"type":"object","items":{"type":"string"},"properties":{"b":{"type":"string"}}})"),
       "field /a: items belongs on an array"},
      {"properties on a string", root(R"({"type":"string","items":{},"properties":{}})"),
       "field /a: properties belong on an object"},
      {"required on an array", root(R"({"type":"array","items":{"type":"string"},"required":[]})"),
       "field /a: properties belong on an object"},
      {"an array without items", root(R"({"type":"array"})"), "field /a: an array needs one items schema"},
      {"items that are a list", root(R"({"type":"array","items":[{"type":"string"}]})"),
       "field /a: an array needs one items schema"},
      {"items on a string", root(R"({"type":"string","items":{"type":"string"}})"), "field /a: items belongs on an array"},
      {"the items' path", root(R"({"type":"array","items":{"type":"wat"}})"),
       R"(field /a/*: type "wat" is not one of string, number, integer, boolean, object, array, null)"},
      {"additionalProperties true", R"({"type":"object","properties":{"a":{"type":"string"}},"additionalProperties":true})",
       "the schema: additionalProperties must be false"},
      {"additionalProperties a schema", root(R"({"type":"object","properties":{"b":{"type":"string"}},"additionalProperties":{}})"),
       "field /a: additionalProperties must be false"},
      {"no properties", R"({"type":"object","properties":{}})", "the schema needs at least one property"},
      {"properties that are a list", root(R"({"type":"object","properties":[]})"), "field /a needs at least one property"},
      {"a name with a capital", object_of({{"Name", kString}}),
       R"("Name" is not a valid field name: lowercase letters, digits and _, starting with a letter, 40 at most)"},
      {"a name with a leading digit", object_of({{"1a", kString}}),
       R"("1a" is not a valid field name: lowercase letters, digits and _, starting with a letter, 40 at most)"},
      {"an earlier node's fault comes before a later bad name", object_of({{"a", "{}"}, {"B", kString}}),
       "field /a needs a type"},
      {"the nested path", object_of({{"address", object_of({{"city", R"({"type":"txt"})"}})}}),
       R"(field /address/city: type "txt" is not one of string, number, integer, boolean, object, array, null)"},
      {"required not a list", R"({"type":"object","properties":{"a":{"type":"string"}},"required":"a"})",
       "the schema: required is a list of names"},
      {"required repeats a name", R"({"type":"object","properties":{"a":{"type":"string"},"b":{"type":"string"}},"required":["a","a"]})",
       "the schema: required must list every property once; make an optional one nullable"},
      {"required misses a name", R"({"type":"object","properties":{"a":{"type":"string"},"b":{"type":"string"}},"required":["a"]})",
       "the schema: required must list every property once; make an optional one nullable"},
      {"required holds a number", R"({"type":"object","properties":{"a":{"type":"string"}},"required":[1]})",
       "the schema: required must list every property once; make an optional one nullable"},
      {"required names another field", R"({"type":"object","properties":{"a":{"type":"string"}},"required":["b"]})",
       "the schema: required must list every property once; make an optional one nullable"},
  });
}

// Each limit holds at its bound and refuses one past it.
TEST(CheckLimits, EachLimitAtItsBound) {
  // The string sits at the given level, with the root's own properties as level one. The loop
  // wraps it levels - 1 times and the return adds the root: nested(3) wraps twice and puts the
  // string at /n/n/n, and nested(4) puts it at /n/n/n/n, one past the limit.
  auto nested = [](std::size_t levels) {
    std::string node = kString;
    for (std::size_t i = levels; i > 1; --i) node = object_of({{"n", node}});
    return object_of({{"n", node}});
  };
  // The same depths with every node below the root made optional. The anyOf wrapper must not count
  // as a level, so three levels pass here too and four are refused with the same path as in the
  // plain case.
  auto optional_nested = [](std::size_t levels) {
    std::string node = kOptionalString;
    for (std::size_t i = levels; i > 1; --i) node = R"({"anyOf":[)" + object_of({{"n", node}}) + R"(,{"type":"null"}]})";
    return object_of({{"n", node}});
  };
  // One character of three UTF-8 bytes. A description of 300 of them takes 900 bytes and must
  // pass, which shows that the limit counts characters and not bytes.
  const std::string euro = "\xe2\x82\xac";
  // One letter and 39 more make exactly 40 characters; the row for 41 appends one.
  const std::string name40 = "a" + repeated("b", 39);

  // The size is measured as given: the keys the check appends are not counted.
  const std::string size_head = R"({"type":"object","properties":{"a":{"type":"string","enum":[")";
  const std::string size_tail = R"("]}}})";
  // Fills a single enum choice with as many x as are missing from the wanted size, each one byte
  // in the text. The wanted size must be at least that of head and tail together, or the unsigned
  // subtraction wraps around.
  auto padded = [&](std::size_t bytes) {
    return size_head + repeated("x", bytes - size_head.size() - size_tail.size()) + size_tail;
  };
  const std::string at_size = padded(kMaxSchemaBytes);
  // Ties the constant to the 8 KiB named in the message and confirms the padding arithmetic; if
  // either is off, the test stops here, before the rows that depend on both.
  ASSERT_EQ(at_size.size(), 8192u);
  std::string at_size_checked = at_size;
  // Inserted just before the closing brace, where the check appends its keys. This adds 46 bytes,
  // so the expected result is 8,238 bytes long and is still accepted.
  at_size_checked.insert(at_size_checked.size() - 1, R"(,"additionalProperties":false,"required":["a"])");

  const std::string values30 = object_of(numbered(30, kString));
  const std::string optionals16 = object_of(numbered(16, kOptionalString));
  const std::string depth3 = nested(3);
  const std::string optional_depth3 = optional_nested(3);
  const std::string enum50 = object_of({{"a", choices(50)}});
  const std::string description300 =
      object_of({{"a", R"({"type":"string","description":")" + repeated(euro, 300) + "\"}"}});
  const std::string name_at40 = object_of({{name40, kString}});
  // In the row with an object and an array, 29 strings and the array's null items make 30 values;
  // counting the object or the array as well would pass the limit. The row of 31 optionals breaks
  // two limits at once and expects the message about values, so that limit has to be tested first.
  run({
      {"30 values", values30, values30},
      {"31 values", object_of(numbered(31, kString)), "the schema has more than 30 values"},
      {"30 values, objects and arrays not counted",
       object_of({{"o", object_of(numbered(29, kString))}, {"l", R"({"type":"array","items":{"type":"null"}})"}}),
       object_of({{"o", object_of(numbered(29, kString))}, {"l", R"({"type":"array","items":{"type":"null"}})"}})},
      {"16 optionals", optionals16, optionals16},
      {"17 optionals", object_of(numbered(17, kOptionalString)), "the schema has more than 16 optional (nullable) values"},
      {"values are counted before optionals", object_of(numbered(31, kOptionalString)), "the schema has more than 30 values"},
      {"depth 3", depth3, depth3},
      {"depth 4", nested(4), "field /n/n/n/n is nested too deep (3 levels at most)"},
      {"an optional has the depth of its place", optional_depth3, optional_depth3},
      {"depth 4 through optionals", optional_nested(4), "field /n/n/n/n is nested too deep (3 levels at most)"},
      {"depth 4 through items",
       object_of({{"a", R"({"type":"array","items":{"type":"array","items":{"type":"array","items":{"type":"string"}}}})"}}),
       "field /a/*/*/* is nested too deep (3 levels at most)"},
      {"50 choices", enum50, enum50},
      {"51 choices", object_of({{"a", choices(51)}}), "field /a: enum has more than 50 choices"},
      {"300 characters of three bytes", description300, description300},
      {"301 characters", object_of({{"a", R"({"type":"string","description":")" + repeated(euro, 301) + "\"}"}}),
       "field /a: a description is text of 300 characters at most"},
      {"a name of 40 characters", name_at40, name_at40},
      {"a name of 41", object_of({{name40 + "c", kString}}),
       "\"" + name40 + "c" + R"(" is not a valid field name: lowercase letters, digits and _, starting with a letter, 40 at most)"},
      {"8,192 bytes", at_size, at_size_checked},
      {"8,193 bytes", padded(kMaxSchemaBytes + 1), "the schema is larger than 8 KiB"},
  });
}

// The null member is recognised by its type being the text "null", whatever other keys it has, and
// the member beside it may be anything, even the number 5. Two nulls leave no value to return, a
// type list holding "null" is not a null member, and a third member, an anyOf that is no list or a
// node that is no object rules the pair out.
TEST(IsNullableAnyOf, FindsTheValueBesideExactlyOneNull) {
  // Hides the Case of the enclosing namespace within this test; its rows are literals, and a null
  // value marks the nodes for which no pair may be found.
  struct Case {
    const char* node;
    const char* value;  // null: not a nullable pair
  } cases[] = {
      {R"({"anyOf":[{"type":"string"},{"type":"null"}]})", R"({"type":"string"})"},
      {R"({"anyOf":[{"type":"null","x":1},5]})", "5"},
      {R"({"anyOf":[{"type":"null"},{"type":"null"}]})", nullptr},
      {R"({"anyOf":[{"type":"string"},{"type":["null"]}]})", nullptr},
      {R"({"anyOf":[{"type":"string"},{"type":"null"},{"type":"null"}]})", nullptr},
      {R"({"anyOf":{"type":"null"}})", nullptr},
      {R"([{"type":"null"},{"type":"string"}])", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    const platform::json::Value node = json(c.node);
    const platform::json::Value* value = is_nullable_any_of(node);
    if (!c.value) {
      EXPECT_EQ(value, nullptr);
      continue;
    }
    // Ends the test on null, because the next line dereferences the pointer.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(platform::json::write_compact(*value), c.value);
  }
}

}  // namespace
}  // namespace korvela::model::output_schema

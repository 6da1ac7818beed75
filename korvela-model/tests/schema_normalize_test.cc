/*
 * Runs normalize, which rewrites a schema node in place, over a table of nodes and compares the
 * compact text afterwards. It reports no failure: forms it cannot rewrite, such as a list of three
 * types, are expected to come through unchanged. Key order is part of each expected text.
 */
#include "korvela-model/src/model/schema_normalize.h"

#include <gtest/gtest.h>

#include "korvela-model/tests/outcomes.h"
#include "platform/json/writer.h"

namespace korvela::model::output_schema {
namespace {

using testing::json;

TEST(Normalize, RewritesTowardsTheCanonicalForm) {
  // Removing a key moves the last key into its place, which explains the order in several expected
  // texts. From title, type, enum the title goes and enum takes the first place, giving enum,
  // type. Likewise, when const is removed, description moves to the front and the new enum and
  // type are appended behind it.
  struct Case {
    const char* name;
    const char* node;
    const char* expected;
  } cases[] = {
      {"every stripped key",
       R"({"type":"string","format":1,"pattern":1,"minLength":1,"maxLength":1,"minimum":1,"maximum":1,)"
       R"("exclusiveMinimum":1,"exclusiveMaximum":1,"minItems":1,"maxItems":1,"uniqueItems":1,"minProperties":1,)"
       R"("maxProperties":1,"multipleOf":1,"default":1,"title":1,"examples":1,"$schema":1,"$id":1,"$comment":1,)"
       R"("readOnly":1,"writeOnly":1,"deprecated":1,"contentEncoding":1,"contentMediaType":1,"description":"d"})",
       R"({"type":"string","description":"d"})"},
      {"a removed key's place goes to the last key", R"({"title":"T","type":"string","enum":["a"]})",
       R"({"enum":["a"],"type":"string"})"},
      {"additionalProperties false stays", R"({"additionalProperties":false,"type":"boolean"})",
       R"({"additionalProperties":false,"type":"boolean"})"},
      {"additionalProperties otherwise goes", R"({"additionalProperties":{},"type":"boolean"})", R"({"type":"boolean"})"},
      {"const text becomes an enum", R"({"const":"a","description":"d"})",
       R"({"description":"d","enum":["a"],"type":"string"})"},
      {"const beside an enum is dropped", R"({"enum":["b"],"const":"a"})", R"({"enum":["b"],"type":"string"})"},
      {"const that is no text is dropped", R"({"type":"integer","const":3})", R"({"type":"integer"})"},
      {"a type and null: null members of the enum dropped, the description moved out",
       R"({"type":["null","string"],"enum":["a",null,"b"],"description":"D"})",
       R"({"anyOf":[{"type":"string","enum":["a","b"]},{"type":"null"}],"description":"D"})"},
      {"only the list's texts are counted", R"({"type":["string",1,"null"]})",
       R"({"anyOf":[{"type":"string"},{"type":"null"}]})"},
      {"the optional's node is normalised inside",
       R"({"type":["object","null"],"properties":{"a":{"type":"string","title":"t"}}})",
       R"({"anyOf":[{"type":"object","properties":{"a":{"anyOf":[{"type":"string"},{"type":"null"}]}},"required":["a"]},{"type":"null"}]})"},
      {"three types stay for the check", R"({"type":["string","number","null"]})", R"({"type":["string","number","null"]})"},
      {"two nulls stay", R"({"type":["null","null"]})", R"({"type":["null","null"]})"},
      {"no null stays", R"({"type":["string","integer"]})", R"({"type":["string","integer"]})"},
      {"an empty enum is text", R"({"enum":[]})", R"({"enum":[],"type":"string"})"},
      {"an enum with a number infers nothing", R"({"enum":["a",1]})", R"({"enum":["a",1]})"},
      {"properties make an object", R"({"properties":{"a":true},"required":["a"]})",
       R"({"properties":{"a":true},"required":["a"],"type":"object"})"},
      {"items make an array", R"({"items":{"format":"x"}})", R"({"items":{},"type":"array"})"},
      {"anyOf takes no type; its members are normalised", R"({"anyOf":[{"type":"string","format":"x"},{"type":"null","title":"t"}]})",
       R"({"anyOf":[{"type":"string"},{"type":"null"}]})"},
      {"unlisted properties become optional, whatever they are",
       R"({"type":"object","properties":{"a":{},"b":true,"c":{"type":"string","description":"C"}},"required":["a",5]})",
       R"({"type":"object","properties":{"a":{},"b":{"anyOf":[true,{"type":"null"}]},"c":{"anyOf":[{"type":"string"},{"type":"null"}],"description":"C"}},"required":["a","b","c"]})"},
      {"a nullable pair is already optional", R"({"type":"object","properties":{"a":{"anyOf":[{"type":"null"},{"type":"string"}]}}})",
       R"({"type":"object","properties":{"a":{"anyOf":[{"type":"null"},{"type":"string"}]}},"required":["a"]})"},
      {"a list is left as it is", R"([{"title":"t"}])", R"([{"title":"t"}])"},
  };
  // In the row on unlisted properties, a is named in required and stays as it is, while b and c
  // are not and are wrapped with a null member, even though b is only the value true. The
  // description of c moves out beside anyOf. The required list is then rebuilt as a, b, c, which
  // also drops the stray 5. A property that is already a nullable pair is not wrapped again, and
  // its null member may stay first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::json::Value node = json(c.node);
    // Works on the node itself, so the text below is written from the same value that was parsed.
    normalize(node);
    EXPECT_EQ(platform::json::write_compact(node), c.expected);
  }
}

}  // namespace
}  // namespace korvela::model::output_schema

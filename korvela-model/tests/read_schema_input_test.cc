/*
 * Feeds whole call inputs to read_schema_input and compares the result as one text: "(none)" when
 * there is no schema, the canonical schema in compact form, or the error's message. The tests
 * follow the stages an input goes through: finding and parsing the schema, rewriting ordinary JSON
 * Schema, inlining the root's definitions, and stopping when inlining grows too large. Because
 * compact text is compared, the order of keys is part of each expectation.
 */
#include "korvela-model/src/model/output_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvela-model/tests/outcomes.h"
#include "platform/json/writer.h"

namespace korvela::model::output_schema {
namespace {

using testing::json;
using testing::outcome;

// Faults found once there is a schema to check arrive inside this sentence, while text that is not
// JSON and values of the wrong kind are reported bare. The expected texts therefore also tell
// which of the two ways a fault took.
std::string cannot_run(const std::string& message) {
  return "this column's saved schema cannot run (" + message + "); edit this column's fields";
}

// Holds std::string and not character pointers, because some inputs and messages are put together
// at run time.
struct Case {
  std::string name;
  // The whole input with its "schema" member, not the schema alone.
  std::string call_input;
  std::string expected;  // "(none)", the canonical compact text, or the message
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one-argument outcome expects an error to sit at the field "schema", so a message at
    // another field fails even when its text is right.
    EXPECT_EQ(outcome(read_schema_input(json(c.call_input))), c.expected);
  }
}

// A missing, null or blank schema counts as none, and blank includes the no-break space, the bytes
// C2 A0 in UTF-8. A schema may be given as an object or as the text of one. A list given directly
// is refused bare as not being a JSON object, but the text "[1,2]" parses, goes on to the schema
// checks and comes back with the wrapped message.
TEST(ReadSchemaInput, ReadsTheInput) {
  run({
      {"not an object", "[1]", "(none)"},
      {"no schema", R"({"model":"x"})", "(none)"},
      {"null", R"({"schema":null})", "(none)"},
      {"blank text", "{\"schema\":\" \\n\xc2\xa0\"}", "(none)"},
      {"the text of an object", R"({"schema":"{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"string\"}}}"})",
       R"({"type":"object","properties":{"a":{"type":"string"}},"additionalProperties":false,"required":["a"]})"},
      {"text that is not JSON", R"({"schema":"{\"type\":"})", "the schema is not valid JSON"},
      {"a number", R"({"schema":5})", "the schema must be a JSON object"},
      {"true", R"({"schema":true})", "the schema must be a JSON object"},
      {"a list", R"({"schema":[{"type":"object"}]})", "the schema must be a JSON object"},
      {"the text of a list", R"({"schema":"[1,2]"})", cannot_run(R"(the schema must be an object ("type": "object"))")},
  });

  // The reader makes only UTF-8 text; a value built otherwise holds no JSON either.
  platform::json::Object input;
  // The byte FF never occurs in UTF-8. The value is built by hand so that this byte reaches
  // read_schema_input itself and not the parser behind json().
  input.set("schema", platform::json::Value(std::string("{\"type\":\"object\xff\"}")));
  EXPECT_EQ(outcome(read_schema_input(platform::json::Value(std::move(input)))), "the schema is not valid JSON");
}

// A schema that passes as it is keeps every property required; only a rewritten
// one makes the unlisted properties optional.
TEST(ReadSchemaInput, RewritesOrdinaryJsonSchema) {
  // Key order shows the path taken. A schema that passes as it is gets "additionalProperties"
  // before "required", while a rewritten one gets "required" first, from the normalisation.
  // Removing a key moves the last key into its place: type, title, properties, required becomes
  // type, required, properties once "title" is gone. An inferred type is appended after the keys
  // already there, hence "enum" before "type" in the "const" row.
  run({
      {"passes as it is: every property required",
       R"({"schema":{"type":"object","properties":{"a":{"type":"string"}}}})",
       R"({"type":"object","properties":{"a":{"type":"string"}},"additionalProperties":false,"required":["a"]})"},
      {"rewritten: unlisted properties optional",
       R"({"schema":{"type":"object","properties":{"a":{"type":"string"}},"additionalProperties":true}})",
       R"({"type":"object","properties":{"a":{"anyOf":[{"type":"string"},{"type":"null"}]}},"required":["a"],"additionalProperties":false})"},
      {"title and format stripped; the last key fills each gap",
       R"({"schema":{"type":"object","title":"T","properties":{"email":{"type":"string","format":"email"}},"required":["email"]}})",
       R"({"type":"object","required":["email"],"properties":{"email":{"type":"string"}},"additionalProperties":false})"},
      {"a type list with null: one value and one optional",
       R"({"schema":{"type":"object","properties":{"nick":{"type":["string","null"],"description":"d"}}}})",
       R"({"type":"object","properties":{"nick":{"anyOf":[{"type":"string"},{"type":"null"}],"description":"d"}},"required":["nick"],"additionalProperties":false})"},
      {"an unlisted property keeps its description on the optional node",
       R"({"schema":{"type":"object","properties":{"a":{"type":"string","description":"A","minLength":1},"b":{"type":"integer"}},"required":["b"]}})",
       R"({"type":"object","properties":{"a":{"anyOf":[{"type":"string"},{"type":"null"}],"description":"A"},"b":{"type":"integer"}},"required":["a","b"],"additionalProperties":false})"},
      {"const becomes a one-choice enum with its type inferred",
       R"({"schema":{"type":"object","properties":{"kind":{"const":"lead"}},"required":["kind"]}})",
       R"({"type":"object","properties":{"kind":{"enum":["lead"],"type":"string"}},"required":["kind"],"additionalProperties":false})"},
      {"types inferred from properties, items and enum",
       R"({"schema":{"properties":{"a":{"items":{"enum":["x"]}}}}})",
       R"({"properties":{"a":{"anyOf":[{"items":{"enum":["x"],"type":"string"},"type":"array"},{"type":"null"}]}},"type":"object","required":["a"],"additionalProperties":false})"},
      {"a fault that the rewriting keeps is wrapped",
       R"({"schema":{"type":"object","properties":{"a":{"type":"string","oneOf":[]}}}})",
       cannot_run(R"(field /a: "oneOf" is not supported)")},
      {"16 optionals and a type list are 17",
       R"({"schema":{"type":"object","properties":{)" + [] {
         // Writes p0 to p15, sixteen properties that are already nullable and so are not wrapped a
         // second time although "required" is absent. The type list of "q" becomes the seventeenth
         // optional value, one over the limit, so the count must be taken after the rewriting.
         std::string properties;
         for (int i = 0; i < 16; ++i)
           properties += "\"p" + std::to_string(i) + R"(":{"anyOf":[{"type":"string"},{"type":"null"}]},)";
         // The text ends in a comma, which is valid only because "q" follows it.
         return properties;
       }() + R"("q":{"type":["integer","null"]}}}})",
       cannot_run("the schema has more than 16 optional (nullable) values")},
  });
}

// In the first row both tables leave the root one after the other. Removing "$defs" moves
// "definitions" to the front, and removing that moves "required" there, which gives required,
// type, properties. A description on the referring node replaces the definition's text but keeps
// the definition's position. Along a chain the outermost description wins, so "a" ends with "A"
// and not "alias" or "real". Using a definition twice side by side is no cycle, because only
// references still being expanded count: x leads to a, a to b, and b back to a, which is the one
// named.
TEST(ReadSchemaInput, InlinesTheRootsDefinitions) {
  run({
      {"the referring description wins; key order after both removals",
       R"({"schema":{"$defs":{"addr":{"type":"object","description":"an address","properties":{"city":{"type":"string"}},"required":["city"]}},)"
       R"("type":"object","properties":{"home":{"description":"home","$ref":"#/$defs/addr"},"tag":{"$ref":"#/definitions/tag"}},)"
       R"("required":["home","tag"],"definitions":{"tag":{"type":"string","description":"a tag"}}}})",
       R"({"required":["home","tag"],"type":"object","properties":{"home":{"type":"object","description":"home","properties":{"city":{"type":"string"}},"required":["city"],"additionalProperties":false},"tag":{"type":"string","description":"a tag"}},"additionalProperties":false})"},
      {"one definition used twice side by side",
       R"({"schema":{"type":"object","properties":{"a":{"$ref":"#/$defs/s"},"b":{"$ref":"#/$defs/s"}},"required":["a","b"],"$defs":{"s":{"type":"string"}}}})",
       R"({"type":"object","properties":{"a":{"type":"string"},"b":{"type":"string"}},"required":["a","b"],"additionalProperties":false})"},
      {"a definition that only names another",
       R"({"schema":{"type":"object","properties":{"a":{"$ref":"#/$defs/alias","description":"A"},"b":{"$ref":"#/$defs/real"}},"required":["a","b"],)"
       R"("$defs":{"alias":{"$ref":"#/$defs/real","description":"alias"},"real":{"type":"string","description":"real"}}}})",
       R"({"type":"object","properties":{"a":{"type":"string","description":"A"},"b":{"type":"string","description":"real"}},"required":["a","b"],"additionalProperties":false})"},
      {"definitions that are no object are dropped",
       R"({"schema":{"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"$defs":5}})",
       R"({"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"additionalProperties":false})"},
      {"an undefined reference", R"({"schema":{"type":"object","properties":{"a":{"$ref":"#/$defs/nope"}}}})",
       cannot_run(R"("#/$defs/nope" is not defined in the schema)")},
      {"a name from the other table is not defined",
       R"({"schema":{"type":"object","properties":{"a":{"$ref":"#/definitions/s"}},"$defs":{"s":{"type":"string"}}}})",
       cannot_run(R"("#/definitions/s" is not defined in the schema)")},
      {"a definition naming itself",
       R"({"schema":{"type":"object","properties":{"head":{"$ref":"#/$defs/node"}},)"
       R"("$defs":{"node":{"type":"object","properties":{"next":{"$ref":"#/$defs/node"}}}}}})",
       cannot_run(R"("#/$defs/node" refers to itself)")},
      {"a cycle through another definition names the one met again",
       R"({"schema":{"type":"object","properties":{"x":{"$ref":"#/$defs/a"}},)"
       R"("$defs":{"a":{"type":"object","properties":{"b":{"$ref":"#/$defs/b"}}},"b":{"type":"object","properties":{"a":{"$ref":"#/$defs/a"}}}}}})",
       cannot_run(R"("#/$defs/a" refers to itself)")},
      {"a reference that is no text is left for the check",
       R"({"schema":{"type":"object","properties":{"a":{"$ref":5}},"$defs":{}}})",
       cannot_run(R"(field /a: "$ref" is not supported)")},
      {"definitions below the root are not read",
       R"({"schema":{"type":"object","properties":{"a":{"type":"string","$defs":{"s":{}}}}}})",
       cannot_run(R"(field /a: "$defs" is not supported)")},
  });
}

// Definitions that each name the next twice would expand to 2^n copies; a chain
// of definitions would nest one level deeper each. Both stop at the bound.
TEST(ReadSchemaInput, InliningStopsAtItsBound) {
  // Builds definitions d0 to d(count), where each one but the last is next_uses with every NEXT
  // replaced by a reference to its successor, and the last is a plain string. The property "x"
  // refers to d0, so inlining has to go through the whole chain.
  auto chain = [](int count, const std::string& next_uses) {
    std::string defs;
    for (int i = 0; i < count; ++i) {
      std::string next = "#/$defs/d" + std::to_string(i + 1);
      std::string body = next_uses;
      // Searches from the start after each replacement, which ends because a reference such as
      // "#/$defs/d1" does not contain NEXT.
      for (std::size_t at; (at = body.find("NEXT")) != std::string::npos;) body.replace(at, 4, next);
      defs += "\"d" + std::to_string(i) + "\":" + body + ",";
    }
    // The last definition takes no comma and refers to nothing, so the chain ends here without an
    // undefined reference or a cycle.
    defs += "\"d" + std::to_string(count) + R"(":{"type":"string"})";
    return R"({"schema":{"type":"object","properties":{"x":{"$ref":"#/$defs/d0"}},"$defs":{)" + defs + "}}}";
  };
  // Each row meets the bounds differently. Forty doublings would need 2^40 copies of d40, far past
  // the byte budget of 2^20. The nested chain copies only some 60 bytes for each definition, about
  // 60 KB in all, so it is the limit of 128 levels that stops it. The last chain is as long but
  // adds no nesting and copies little, so it succeeds, and "x" becomes optional because "required"
  // does not list it.
  run({
      {"40 definitions naming the next twice",
       chain(40, R"({"type":"object","properties":{"a":{"$ref":"NEXT"},"b":{"$ref":"NEXT"}}})"),
       cannot_run("the schema is larger than 8 KiB")},
      {"a chain of 1,000 nested definitions", chain(1000, R"({"type":"object","properties":{"a":{"$ref":"NEXT"}}})"),
       cannot_run("the schema is larger than 8 KiB")},
      {"a chain of 1,000 definitions that only name the next", chain(1000, R"({"$ref":"NEXT"})"),
       R"({"type":"object","properties":{"x":{"anyOf":[{"type":"string"},{"type":"null"}]}},"required":["x"],"additionalProperties":false})"},
  });
}

}  // namespace
}  // namespace korvela::model::output_schema

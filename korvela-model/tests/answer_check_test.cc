/*
 * Runs check_answer over pairs of schema and answer written as JSON text, and compares the
 * outcome, "ok" or the exact message, with the expected text. Most answer cases start from one
 * valid answer with a single field changed or removed, so a failure points at that field. The
 * later tests cover which fault is reported first, schemas that are not of the canonical form,
 * very deep nesting, and the helpers for items, choices and errors.
 */
#include "korvela-model/src/model/answer_check.h"

#include <gtest/gtest.h>

#include <string>

#include "korvela-model/tests/outcomes.h"

namespace korvela::model::output_schema {
namespace {

using platform::json::Object;
using platform::json::Value;
using testing::json;
using testing::outcome;

// Has a property for each of the seven types, with a nullable one and one limited by "enum"
// besides. It is written in the canonical form, with every property in "required" and extra ones
// refused, so a message can only come from the answer. A new property must also go into "required"
// and into kAnswer, or the cases expecting "ok" would fail.
constexpr const char* kSchema = R"({"type":"object","properties":{)"
                                R"("name":{"type":"string"},)"
                                R"("nick":{"anyOf":[{"type":"string"},{"type":"null"}]},)"
                                R"("age":{"type":"integer"},)"
                                R"("score":{"type":"number"},)"
                                R"("ok":{"type":"boolean"},)"
                                R"("tags":{"type":"array","items":{"type":"string"}},)"
                                R"("kind":{"type":"string","enum":["Lead","Customer"]},)"
                                R"("address":{"type":"object","properties":{"city":{"type":"string"}},"required":["city"],"additionalProperties":false},)"
                                R"("gone":{"type":"null"}},)"
                                R"("required":["name","nick","age","score","ok","tags","kind","address","gone"],"additionalProperties":false})";

// Satisfies kSchema as it stands, which lets answer_with produce exactly one deviation for each
// case.
constexpr const char* kAnswer =
    R"({"name":"Ada","nick":null,"age":36,"score":9.5,"ok":true,"tags":["a","b"],"kind":"Lead","address":{"city":"Paris"},"gone":null})";

// The answer with one field set to a value (JSON text), or removed (null).
Value answer_with(const char* field, const char* value) {
  // Parsed anew for each call, so a change made for one case does not reach the next.
  Value answer = json(kAnswer);
  Object& fields = *answer.if_object();
  // A null pointer removes the field, while the text "null" sets it to JSON null: for "age" the
  // first gives a missing field, and for "name" the second gives a field of the wrong type.
  if (value) {
    // A name that kAnswer lacks is added, which is how the "zip" row makes an extra field.
    fields.set(field, json(value));
  } else {
    fields.remove(field);
  }
  return answer;
}

TEST(CheckAnswer, HoldsTheAnswerToTheSchema) {
  struct Case {
    const char* field;
    const char* value;  // null: the field is removed
    const char* expected;
  } cases[] = {
      {"name", R"("Ada")", "ok"},
      {"nick", R"("Ad")", "ok"},
      {"nick", "5", "answer field /nick should be text"},
      {"name", "null", "answer field /name should be text"},
      {"age", "3", "ok"},
      {"age", "3.0", "ok"},
      {"age", "3e2", "ok"},
      {"age", "-0", "ok"},
      {"age", "18446744073709551616", "ok"},
      {"age", "3.5", "answer field /age should be a whole number"},
      {"age", "1e400", "answer field /age should be a whole number"},
      {"age", R"("3")", "answer field /age should be a whole number"},
      {"score", R"("9.5")", "answer field /score should be a number"},
      {"ok", R"("true")", "answer field /ok should be true or false"},
      {"tags", "[]", "ok"},
      {"tags", R"(["a","b",3])", "answer field /tags/* should be text"},
      {"tags", R"({"a":"b"})", "answer field /tags should be a list"},
      {"kind", R"("Customer")", "ok"},
      {"kind", R"("lead")", "answer field /kind is not one of its choices"},
      {"kind", R"("Lead ")", "answer field /kind is not one of its choices"},
      {"address", "{}", "the answer is missing field /address/city"},
      {"address", R"({"city":"x","zip":"1"})", "the answer has an extra field /address/zip"},
      {"address", "[]", "answer field /address should be an object"},
      {"gone", "0", "answer field /gone should be null"},
      {"age", nullptr, "the answer is missing field /age"},
      {"zip", R"("1")", "the answer has an extra field /zip"},
  };
  const Value schema = json(kSchema);
  for (const auto& c : cases) {
    // The removed case needs its own text, because appending a null character pointer to a
    // std::string is undefined.
    SCOPED_TRACE(std::string(c.field) + " = " + (c.value ? c.value : "(removed)"));
    // The empty path stands for the root. The "answer" argument is the field the error must carry,
    // which message_at checks apart from the message.
    EXPECT_EQ(outcome(check_answer(schema, answer_with(c.field, c.value), ""), "answer"), c.expected);
  }
}

TEST(CheckAnswer, ExtraFieldsComeBeforeMissingOnes) {
  const Value schema = json(kSchema);
  // Lacks "name" and gains "zzz", so two faults are present at once and the expected message shows
  // which one is reported.
  Value answer = answer_with("name", nullptr);
  answer.if_object()->set("zzz", Value(1));
  EXPECT_EQ(outcome(check_answer(schema, answer, ""), "answer"), "the answer has an extra field /zzz");
  // At the root the message says "the answer" with no path, and null is refused like any other
  // value that is not an object.
  EXPECT_EQ(outcome(check_answer(schema, json("[]"), ""), "answer"), "the answer should be an object");
  EXPECT_EQ(outcome(check_answer(schema, json("null"), ""), "answer"), "the answer should be an object");
}

// Nodes that are not of the canonical form are reported as such, and only as such.
TEST(CheckAnswer, AnyOtherSchemaIsNotV1) {
  // The rows also fix how far the schema is looked at. An array schema without "items" is reported
  // for the answer [], but for the answer 5 the wrong type is reported first. With a faulty value
  // node beside the null branch, null still passes, and only a value that needs that node brings
  // out the fault. The null branch may come first and optional nodes may nest. A missing or
  // unusable "properties" acts as an empty one, and an "enum" that is not a list limits nothing.
  struct Case {
    const char* schema;
    const char* answer;
    const char* expected;
  } cases[] = {
      {"5", "1", "the schema is not v1"},
      {"{}", "1", "the schema is not v1"},
      {R"({"type":"text"})", R"("a")", "the schema is not v1"},
      {R"({"type":["string"]})", R"("a")", "the schema is not v1"},
      {R"({"type":"array"})", "[]", "the schema is not v1"},
      {R"({"type":"array"})", "5", "the answer should be a list"},
      {R"({"anyOf":[5,{"type":"null"}]})", "1", "the schema is not v1"},
      {R"({"anyOf":[5,{"type":"null"}]})", "null", "ok"},
      {R"({"anyOf":[{"type":"null"},{"anyOf":[{"type":"integer"},{"type":"null"}]}]})", "2", "ok"},
      {R"({"anyOf":[{"type":"null"},{"anyOf":[{"type":"integer"},{"type":"null"}]}]})", R"("2")",
       "the answer should be a whole number"},
      {R"({"type":"object"})", "{}", "ok"},
      {R"({"type":"object","properties":[]})", R"({"a":1})", "the answer has an extra field /a"},
      {R"({"type":"string","enum":"a"})", R"("b")", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.schema) + " / " + c.answer);
    EXPECT_EQ(outcome(check_answer(json(c.schema), json(c.answer), ""), "answer"), c.expected);
  }
}

// A walk deeper than any canonical schema goes stops there, whatever is built in
// memory beyond what the reader would make.
TEST(CheckAnswer, StopsDeeperThanAnySchemaOfTheForm) {
  // Schema and answer grow together from the innermost text outwards, each round wrapping both in
  // an object with the one field "a". They match at all 200 levels, so the expected error can come
  // only from the depth.
  Value schema = json(R"({"type":"string"})");
  Value answer("x");
  for (int i = 0; i < 200; ++i) {
    Object properties;
    properties.set("a", std::move(schema));
    Object node;
    node.set("type", Value("object"));
    node.set("properties", Value(std::move(properties)));
    schema = Value(std::move(node));
    Object fields;
    fields.set("a", std::move(answer));
    answer = Value(std::move(fields));
  }
  EXPECT_EQ(outcome(check_answer(schema, answer, ""), "answer"), "the schema is not v1");
}

TEST(CheckAnswer, ItemsAndErrorBuilders) {
  const Value items = json(R"({"type":"integer"})");
  EXPECT_EQ(outcome(check_answer_items(items, *json("[1,2.0]").if_array(), "/n"), "answer"), "ok");
  EXPECT_EQ(outcome(check_answer_items(items, *json("[1,2.5]").if_array(), "/n"), "answer"),
            "answer field /n/* should be a whole number");
  EXPECT_EQ(testing::message_at(missing_answer_field_error("/a/b"), "answer"), "the answer is missing field /a/b");
  EXPECT_EQ(testing::message_at(answer_field_error("any text"), "answer"), "any text");

  // The list mixes types to show that only text members can match: the number 1 is not found by
  // the text "1", the null between the texts does not end the search, and "b" does not match "B".
  const Value choices = json(R"([1,"a",null,"B"])");
  EXPECT_TRUE(enum_contains(*choices.if_array(), "a"));
  EXPECT_TRUE(enum_contains(*choices.if_array(), "B"));
  EXPECT_FALSE(enum_contains(*choices.if_array(), "b"));
  EXPECT_FALSE(enum_contains(*choices.if_array(), "1"));
}

}  // namespace
}  // namespace korvela::model::output_schema

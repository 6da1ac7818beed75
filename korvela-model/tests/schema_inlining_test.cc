/*
 * Tests how inline_refs replaces "$ref" nodes with definitions from a ReferenceTable, while an
 * ExpansionStack holds the names being expanded. One test takes the copied bytes and the nesting
 * to their bounds; the other checks that a name already on the stack is refused and that the stack
 * is restored after a failure.
 */
#include "korvela-model/src/model/schema_inlining.h"

#include <gtest/gtest.h>

#include <string>

#include "korvela-model/tests/outcomes.h"

namespace korvela::model::output_schema {
namespace {

using platform::json::Array;
using platform::json::Value;
using testing::json;
using testing::outcome;

// Lists nested this many levels deep, the outermost included.
Value nested_lists(std::size_t levels) {
  // The innermost list already counts as level one, so the loop starts at 1: three levels give
  // [[[]]].
  Value value{Array{}};
  for (std::size_t i = 1; i < levels; ++i) value = Value(Array{std::move(value)});
  return value;
}

// {"description":"xx..."} of exactly this many bytes of compact text.
Value definition_of_size(std::size_t bytes) {
  // The frame is 18 bytes, so the size asked for must be at least that, or the subtraction wraps
  // around.
  const std::size_t frame = std::string(R"({"description":""})").size();
  return json(R"({"description":")" + std::string(bytes - frame, 'x') + "\"}");
}

// Both bounds hold at their limit and stop one past it, with the size message.
TEST(InlineRefs, StopsPastTheCopyBudgetAndTheNestingLimit) {
  struct Case {
    const char* name;
    const char* node;
    Value definition;
    const char* expected;
  } cases[] = {
      {"one copy of the whole budget", R"({"$ref":"r"})", definition_of_size(kInlineByteBudget), "ok"},
      {"a second copy passes it", R"([{"$ref":"r"},{"$ref":"r"}])", definition_of_size(kInlineByteBudget),
       "the schema is larger than 8 KiB"},
      {"one copy larger than the budget", R"({"$ref":"r"})", definition_of_size(kInlineByteBudget + 1),
       "the schema is larger than 8 KiB"},
      {"128 levels", R"({"$ref":"r"})", nested_lists(128), "ok"},
      {"129 levels", R"({"$ref":"r"})", nested_lists(129), "the schema is larger than 8 KiB"},
      {"128 levels below a list", R"([{"$ref":"r"}])", nested_lists(128), "the schema is larger than 8 KiB"},
  };
  // Not const, because each row's definition is moved into its table. In the last row the list
  // around the reference takes one level, so a definition of 128 levels reaches 129 and is
  // refused.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceTable table;
    table.add("r", std::move(c.definition));
    ExpansionStack stack;
    Value node = json(c.node);
    EXPECT_EQ(outcome(inline_refs(node, table, stack), "schema"), c.expected);
    EXPECT_EQ(stack.size(), 0u);
  }
}

// The caller's stack counts as being expanded, and comes back as it was given.
TEST(InlineRefs, LeavesTheStackAsGiven) {
  ReferenceTable table;
  table.add("#/$defs/a", json(R"({"type":"object","properties":{"b":{"$ref":"#/$defs/b"}}})"));
  table.add("#/$defs/b", json(R"({"type":"string"})"));
  ExpansionStack stack;
  // Nothing in b refers back to anything; its name on the stack is what makes the reference inside
  // a count as a cycle.
  stack.push("#/$defs/b");

  Value node = json(R"({"$ref":"#/$defs/a"})");
  EXPECT_EQ(outcome(inline_refs(node, table, stack), "schema"), R"("#/$defs/b" refers to itself)");
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_TRUE(stack.contains("#/$defs/b"));
  EXPECT_FALSE(stack.contains("#/$defs/a"));

  stack.pop();
  // Parsed anew, so this run does not depend on what the failed call left in the first node.
  Value again = json(R"({"$ref":"#/$defs/a"})");
  EXPECT_EQ(outcome(inline_refs(again, table, stack), "schema"), "ok");
  EXPECT_EQ(platform::json::write_compact(again), R"({"type":"object","properties":{"b":{"type":"string"}}})");
  EXPECT_EQ(stack.size(), 0u);
}

}  // namespace
}  // namespace korvela::model::output_schema

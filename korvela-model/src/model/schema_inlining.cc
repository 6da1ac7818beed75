/*
 * Replaces each "$ref" in a schema with a copy of the definition it names, editing the tree in
 * place. For each container, walk first lets replace_chain resolve the node itself and then has
 * walk_inside visit its children, including those that came with the copy. The table supplies
 * definitions with their sizes, and the stack holds the references being expanded so that a cycle
 * is refused. A nesting limit and a byte budget bound the growth. After a failure the tree may be
 * partly replaced.
 */
#include "korvela-model/src/model/schema_inlining.h"

#include <utility>

#include "korvela-model/src/model/schema_checks.h"
#include "korvela-model/src/model/schema_types.h"
#include "platform/json/writer.h"

namespace korvela::model::output_schema {
namespace {

using catalog::IntegrationError;
using platform::Done;
using platform::fail;
using platform::Status;
using platform::json::Array;
using platform::json::Member;
using platform::json::Object;
using platform::json::Value;

// After the reference text, which stands in quotes.
constexpr std::string_view kNotDefined = "\" is not defined in the schema";
constexpr std::string_view kRefersToItself = "\" refers to itself";

IntegrationError about_reference(std::string_view reference, std::string_view fault) {
  return schema_error("\"" + std::string(reference) + std::string(fault));
}

IntegrationError too_large() { return schema_error(std::string(kLargerThan8KiB)); }

// A "$ref" whose value is not text is not taken as a reference and stays in the node.
const std::string* reference_of(const Value& node) {
  const Value* reference = node.get("$ref");
  return reference ? reference->if_string() : nullptr;
}

// Borrows the table and the stack, which must outlive it; the byte count runs over one whole
// inline_refs call.
class Inliner {
 public:
  Inliner(const ReferenceTable& table, ExpansionStack& stack) : table_(table), stack_(stack) {}

  // A node whose containers, if any, sit at `level` (the root's at 1). A referring
  // node is first replaced until it refers no further; the references pushed on
  // the way are popped again once what it became is inlined, failure or not.
  Status<IntegrationError> walk(Value& node, std::size_t level) {
    // Plain values leave before the level test, so they may sit inside a container at the limit.
    if (!node.is_array() && !node.is_object()) return Done{};
    if (level > kInlineNestingLimit) return fail(too_large());
    // Counted by replace_chain as it pushes, so the number is right even when the chain fails
    // halfway.
    std::size_t pushed = 0;
    Status<IntegrationError> outcome = replace_chain(node, pushed);
    if (outcome.ok()) outcome = walk_inside(node, level);
    // Popping waits until the children are done: a definition that contains itself further down is
    // caught, while a sibling may use the same reference again.
    for (; pushed > 0; --pushed) stack_.pop();
    return outcome;
  }

 private:
  Status<IntegrationError> walk_inside(Value& node, std::size_t level) {
    if (Array* list = node.if_array()) {
      for (Value& member : *list)
        if (auto status = walk(member, level + 1); !status.ok()) return status;
    } else if (Object* object = node.if_object()) {
      for (Member& member : *object)
        if (auto status = walk(member.value, level + 1); !status.ok()) return status;
    }
    return Done{};
  }

  Status<IntegrationError> replace_chain(Value& node, std::size_t& pushed) {
    while (const std::string* found = reference_of(node)) {
      // Copied because found points into the node, which is overwritten below.
      std::string reference = *found;
      std::optional<ReferenceTable::Definition> definition = table_.find(reference);
      if (!definition) return fail(about_reference(reference, kNotDefined));
      // If A is {"$ref": A}, the first round pushes A and the second finds it here.
      if (stack_.contains(reference)) return fail(about_reference(reference, kRefersToItself));
      // copied_ never exceeds the budget, so the subtraction cannot wrap. With 10 bytes left, a
      // definition of 10 passes and one of 11 is refused.
      if (definition->compact_size > kInlineByteBudget - copied_) return fail(too_large());
      copied_ += definition->compact_size;

      // A description beside the reference replaces the definition's own, and is carried along a
      // chain of references. Other keys beside "$ref" are lost with the node.
      std::optional<Value> description = node.if_object()->remove("description");
      Value copy = *definition->value;
      if (description && copy.is_object()) copy.if_object()->set("description", std::move(*description));
      node = std::move(copy);
      stack_.push(std::move(reference));
      ++pushed;
    }
    return Done{};
  }

  const ReferenceTable& table_;
  ExpansionStack& stack_;
  std::size_t copied_ = 0;
};

}  // namespace

void ReferenceTable::add(std::string reference, Value definition) {
  std::size_t size = platform::json::write_compact(definition).size();
  // A repeated reference takes the later definition. Value and size change at the same index,
  // because find pairs the two lists by position.
  if (std::optional<std::size_t> at = definitions_.index_of(reference)) {
    definitions_.at(*at).value = std::move(definition);
    compact_sizes_[*at] = size;
    return;
  }
  definitions_.append_new(std::move(reference), std::move(definition));
  compact_sizes_.push_back(size);
}

std::optional<ReferenceTable::Definition> ReferenceTable::find(std::string_view reference) const {
  std::optional<std::size_t> at = definitions_.index_of(reference);
  if (!at) return std::nullopt;
  // The pointer leads into the table, so it must not be kept across a later add.
  return Definition{&definitions_.at(*at).value, compact_sizes_[*at]};
}

void ExpansionStack::push(std::string reference) {
  // Inserted before the move below, which would leave the text empty or unspecified.
  on_stack_.insert(reference);
  order_.push_back(std::move(reference));
}

void ExpansionStack::pop() {
  // Needs a non-empty stack, and reads the last reference before it is removed. A reference must
  // not be on the stack twice, or the first pop would forget both; replace_chain tests for that
  // before pushing.
  on_stack_.erase(order_.back());
  order_.pop_back();
}

Status<IntegrationError> inline_refs(Value& node, const ReferenceTable& table, ExpansionStack& stack) {
  Inliner inliner(table, stack);
  return inliner.walk(node, 1);
}

}  // namespace korvela::model::output_schema

#pragma once

// Reference inlining of an output schema: every node whose "$ref" is text is
// replaced by a copy of the definition the text names (the referring node's own
// "description" kept over the definition's), and the copy is inlined in turn.
//
// A definition reached again while it is being expanded is refused. Copies are
// bounded: once the bytes copied (the definitions' compact text) would pass
// kInlineByteBudget, or the value would nest deeper than kInlineNestingLimit
// levels, inlining stops with "the schema is larger than 8 KiB", since no such
// schema could pass the size limit. Without the bound, n definitions that each
// name the next twice would expand to 2^n copies. The walk recurses once a level
// of nesting, so its depth stays within the same limit; a chain of definitions
// that only name one another is followed in a loop.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "declaration-catalog/integration_error.h"
#include "platform/base/result.h"
#include "platform/json/value.h"
#include "platform/random/seeded_hash.h"

namespace korvela::model::output_schema {

inline constexpr std::size_t kInlineByteBudget = std::size_t{1} << 20;
inline constexpr std::size_t kInlineNestingLimit = 128;

// Reference texts ("#/$defs/address") to definitions, in insertion order.
class ReferenceTable {
 public:
  struct Definition {
    const platform::json::Value* value;
    std::size_t compact_size;  // the bytes a copy costs
  };

  // A reference added again replaces its definition.
  void add(std::string reference, platform::json::Value definition);
  std::optional<Definition> find(std::string_view reference) const;
  std::size_t size() const { return definitions_.size(); }

 private:
  platform::json::Object definitions_;
  std::vector<std::size_t> compact_sizes_;  // by position in definitions_
};

// The reference texts being expanded on the way from the root to the current node.
class ExpansionStack {
 public:
  bool contains(std::string_view reference) const { return on_stack_.contains(reference); }
  void push(std::string reference);
  void pop();
  std::size_t size() const { return order_.size(); }

 private:
  std::vector<std::string> order_;
  std::unordered_set<std::string, platform::random::SeededTextHash, platform::random::TextEqual> on_stack_;
};

// Inlines the references of a node and of everything inside it, in place. The
// stack is as it was when this returns.
platform::Status<catalog::IntegrationError> inline_refs(platform::json::Value& node, const ReferenceTable& table,
                                                        ExpansionStack& stack);

}  // namespace korvela::model::output_schema

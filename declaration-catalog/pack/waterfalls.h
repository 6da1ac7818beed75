#pragma once

// The waterfalls: a chain of provider methods tried in turn for one capability
// until one gives an outcome that ends the chain.

#include <optional>
#include <span>
#include <string_view>

#include "declaration-model/enums.h"

namespace korvela::catalog {

struct WaterfallInput {
  std::string_view key;
  std::string_view label;
  bool required;
};

struct WaterfallStep {
  std::string_view provider;
  std::string_view method;
};

// A stricter choice offered to the user: fewer outcomes end the chain.
struct StrictStop {
  std::span<const model::OutcomeClass> stop_classes;
  std::string_view label;
};

struct Waterfall {
  std::span<const WaterfallInput> inputs;
  std::span<const WaterfallStep> steps;
  std::span<const model::OutcomeClass> stop_classes;
  std::optional<StrictStop> strict;
  model::Capability capability;
};

std::span<const Waterfall> waterfalls();

}  // namespace korvela::catalog

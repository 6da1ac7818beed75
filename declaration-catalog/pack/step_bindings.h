#pragma once

// How a waterfall's inputs feed the inputs of each provider method it may call.

#include <span>
#include <string_view>

namespace korvela::catalog {

struct InputBinding {
  std::string_view input;  // the method's input key
  std::string_view from;   // the waterfall's input key
  // False only for inputs that are alternatives of one of the method's one-of groups.
  bool required;
};

struct StepBinding {
  std::string_view provider;
  std::string_view method;
  std::span<const InputBinding> bindings;
};

std::span<const StepBinding> step_bindings();

}  // namespace korvela::catalog

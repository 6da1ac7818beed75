#pragma once

// A module function's result handed to a hook slot: its value or its error, never
// NotHandled. For the hooks that always decide.
//
//   hooks.answer_check = always_decides<&answer_check>;

#include <utility>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "platform/base/result.h"

namespace korvela::connectors {

template <class T>
kit::HookOutcome<T> hook_outcome_of(platform::Result<T, catalog::IntegrationError>&& result) {
  if (!result) return std::move(result).error();
  return std::move(result).value();
}

// A hook slot's function made of a module function with the slot's parameters that
// returns a Result.
template <auto function>
inline constexpr auto always_decides = [](auto&&... arguments) {
  return hook_outcome_of(function(std::forward<decltype(arguments)>(arguments)...));
};

}  // namespace korvela::connectors

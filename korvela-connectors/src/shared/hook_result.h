#pragma once

// A hook that always decides, written as a function that returns a value or an
// error, seen through its hook slot: its value or its error, never NotHandled.
//
//   hooks.request_body = [](std::string_view method, const Value& input) {
//     return hook_result(request_body(method, input));
//   };

#include <utility>

#include "declaration-catalog/integration_error.h"
#include "korvela-connector-kit/src/integration/hook_outcome.h"
#include "platform/base/result.h"

namespace korvela::connectors {

template <class T>
kit::HookOutcome<T> hook_result(platform::Result<T, catalog::IntegrationError> result) {
  if (!result) return std::move(result).error();
  return std::move(result).value();
}

}  // namespace korvela::connectors

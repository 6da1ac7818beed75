#pragma once

// What a provider hook answers: a result, an error that ends the operation
// unchanged, or NotHandled, which leaves the operation's generic steps in force
// exactly as for a provider without that hook. An empty hook slot counts as
// NotHandled.
//
//   HookOutcome<json::Value> body = hooks.request_body ? hooks.request_body(id, input) : kNotHandled;
//   if (body.failed()) return fail(std::move(body).error());
//   if (body.handled()) use(std::move(body).value());

#include <cassert>
#include <utility>
#include <variant>

#include "declaration-catalog/integration_error.h"

namespace korvela::kit {

struct NotHandled {
  friend bool operator==(NotHandled, NotHandled) = default;
};
inline constexpr NotHandled kNotHandled{};

template <class T>
class HookOutcome {
 public:
  HookOutcome(NotHandled) {}
  HookOutcome(T value) : state_(std::in_place_index<1>, std::move(value)) {}
  HookOutcome(catalog::IntegrationError error) : state_(std::in_place_index<2>, std::move(error)) {}

  // A result or an error: the hook decided.
  bool handled() const { return state_.index() != 0; }
  bool failed() const { return state_.index() == 2; }
  bool has_value() const { return state_.index() == 1; }

  T& value() & {
    assert(has_value());
    return std::get<1>(state_);
  }
  const T& value() const& {
    assert(has_value());
    return std::get<1>(state_);
  }
  T&& value() && {
    assert(has_value());
    return std::get<1>(std::move(state_));
  }
  const catalog::IntegrationError& error() const& {
    assert(failed());
    return std::get<2>(state_);
  }
  catalog::IntegrationError&& error() && {
    assert(failed());
    return std::get<2>(std::move(state_));
  }

 private:
  std::variant<NotHandled, T, catalog::IntegrationError> state_;
};

// Calls a hook slot, or answers NotHandled when the slot is empty.
template <class Slot, class... Args>
auto call_hook(const Slot& slot, Args&&... args) -> decltype(slot(std::forward<Args>(args)...)) {
  if (!slot) return kNotHandled;
  return slot(std::forward<Args>(args)...);
}

}  // namespace korvela::kit

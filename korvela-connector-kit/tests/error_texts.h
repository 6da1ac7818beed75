/*
 * Visits the payload of an IntegrationError and picks, at compile time by payload type, the
 * members to search for a substring. Three lambdas share the needle: one tests a single text, the
 * other two apply it to pairs and to lists. The branches join their results with a logical or, so
 * the first hit ends the search. A payload type that no branch names gives false.
 */
#pragma once

// Test support: whether any text that an error carries holds a given text, so
// that tests can show that no error repeats a secret it was given.

#include <string_view>
#include <type_traits>
#include <variant>

#include "declaration-catalog/integration_error.h"

namespace korvela::kit::testing {

// An empty needle is found in every text, at position 0, so a check that an error does not mention
// something needs a non-empty needle.
inline bool error_mentions(const catalog::IntegrationError& error, std::string_view needle) {
  using E = catalog::IntegrationError;
  const auto in = [&](std::string_view text) { return text.find(needle) != std::string_view::npos; };
  const auto in_pairs = [&](const auto& pairs) {
    for (const auto& [first, second] : pairs)
      if (in(first) || in(second)) return true;
    return false;
  };
  const auto in_list = [&](const auto& list) {
    for (const auto& text : list)
      if (in(text)) return true;
    return false;
  };
  return std::visit(
      [&](const auto& payload) {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, E::MissingValue> || std::is_same_v<P, E::BadValue> ||
                      std::is_same_v<P, E::Message> || std::is_same_v<P, E::Decode> ||
                      std::is_same_v<P, E::Transport> || std::is_same_v<P, E::Caller>) {
          return in(payload.text);
        } else if constexpr (std::is_same_v<P, E::Detailed>) {
          return in(payload.text) || in(payload.detail);
        } else if constexpr (std::is_same_v<P, E::ProviderMessage>) {
          return in(payload.text) || (payload.code && in(*payload.code));
        } else if constexpr (std::is_same_v<P, E::InvalidFields>) {
          return in(payload.text) || in_list(payload.fields);
        } else if constexpr (std::is_same_v<P, E::Choices>) {
          return in(payload.text) || in_list(payload.choices);
        } else if constexpr (std::is_same_v<P, E::Headers>) {
          return in_pairs(payload.headers);
        } else if constexpr (std::is_same_v<P, E::Parameters>) {
          return in_pairs(payload.parameters);
        } else if constexpr (std::is_same_v<P, E::FieldError>) {
          return in(payload.message) || (payload.field && in(*payload.field));
        } else {
          // A new payload type that carries text needs a branch of its own above; here it would
          // count as mentioning nothing.
          return false;
        }
      },
      error.payload());
}

}  // namespace korvela::kit::testing

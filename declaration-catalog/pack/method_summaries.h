#pragma once

// One short description of every method of the catalog: the declared methods of
// the 24 providers and the built-in korvela and custom_http methods.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvela::catalog {

// What a method is for: a capability (0 email_finder, 1 email_validation,
// 2 phone_finder) or a topic code.
struct MethodPurpose {
  enum class Tag : std::uint8_t { capability = 0, topic = 1 };
  Tag tag;
  std::uint8_t value;
};

enum class MethodEffect : std::uint8_t { read = 0, list = 1, write = 2, remove = 3 };

struct MethodSummary {
  std::optional<std::uint32_t> rows_per_call;
  std::string_view provider;
  std::string_view method;
  std::string_view summary;
  MethodPurpose purpose;
  // 0 for a method whose repeated call would create or send something again.
  std::uint8_t repeatable;
  MethodEffect effect;
};

std::span<const MethodSummary> method_summaries();

}  // namespace korvela::catalog

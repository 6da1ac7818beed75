#pragma once

// The built-in prices of the AI answers' models, from which their costs are
// estimated.

#include <span>
#include <string_view>

namespace korvela::connectors::ai_answer {

struct ModelPrice {
  std::string_view provider;
  std::string_view model;
  // US dollars per million tokens.
  double input = 0;  // uncached input tokens
  double cache_read = 0;
  double cache_write = 0;
  double output = 0;
  // US dollars per web-search request.
  double web_search = 0;
};

// The rows in table order; a lookup takes the first that fits.
std::span<const ModelPrice> price_table();

}  // namespace korvela::connectors::ai_answer

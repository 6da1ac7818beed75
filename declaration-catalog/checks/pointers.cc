/*
 * Holds the shared checks that take a value, test it and hand it back, so a caller moves a value
 * in and takes the accepted one out. check_pointer_list and check_match both rest on
 * check_json_pointer for the rule on what a pointer looks like.
 */
#include "declaration-catalog/checks/pointers.h"

#include <utility>

#include "declaration-catalog/checks/reading.h"

namespace korvela::catalog::checks {

// Only the start is looked at; escapes and later segments are not examined. Emptiness is tested
// first because front() needs at least one character.
Checked<std::string> check_json_pointer(std::string text, std::string_view at) {
  if (text.empty() || text.front() != '/') return fail_at(at, message::kPointerStartsWithSlash);
  return text;
}

Checked<std::vector<std::string>> check_pointer_list(std::vector<std::string> texts, std::string_view at) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto checked = check_json_pointer(std::move(texts[i]), child_pointer(at, i));
    if (!checked) return platform::fail(std::move(checked).error());
    // Putting the text back keeps the list in its given order.
    texts[i] = std::move(checked).value();
  }
  return texts;
}

Checked<model::RateFile> check_rate(model::RateFile rate, std::string_view at) {
  if (rate.requests_per_minute == 0u) return fail_at(child_pointer(at, "requests_per_minute"), file_message::kFromOne);
  if (rate.window_ms == 0u) return fail_at(child_pointer(at, "window_ms"), file_message::kFromOne);
  return rate;
}

Checked<Match> check_match(platform::json::Value value, std::string_view at) {
  auto match = read_at(model::read_match(std::move(value)), at);
  if (!match) return match;
  auto pointer = check_json_pointer(std::move(match->at), child_pointer(at, "at"));
  if (!pointer) return platform::fail(std::move(pointer).error());
  match->at = std::move(pointer).value();
  return match;
}

}  // namespace korvela::catalog::checks

/*
 * Adds a URL to an answer's source list only after its type, prefix, length, the room left and its
 * novelty have been checked, so the list keeps its limits as long as it is filled through here.
 */
#include "korvela-connectors/src/ai_answer/sources.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "korvela-connectors/src/shared/text.h"

namespace korvela::connectors::ai_answer {

namespace {

constexpr std::size_t kMostSources = 10;
constexpr std::size_t kLongestSource = 2048;
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";

}  // namespace

void add_source(SourceList& sources, const platform::json::Value* value) {
  const std::string* text = value != nullptr ? value->if_string() : nullptr;
  if (text == nullptr) return;
  const std::string_view url = trim_white_space(*text);
  if (!(url.starts_with(kHttps) || url.starts_with(kHttp))) return;
  if (url.size() > kLongestSource || sources.size() >= kMostSources) return;
  // The comparison is byte for byte on the trimmed text, so URLs that differ only in a final slash
  // both stay.
  if (std::find(sources.begin(), sources.end(), url) != sources.end()) return;
  sources.emplace_back(url);
}

}  // namespace korvela::connectors::ai_answer

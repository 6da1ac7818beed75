#include "korvela-connectors/src/ai_answer/json_from_text.h"

#include <cstddef>

#include "korvela-connectors/src/shared/text.h"
#include "platform/json/reader.h"

namespace korvela::connectors::ai_answer {

namespace {

constexpr std::string_view kFence = "```";

// The trimmed text read as one JSON document, when that is an object or an array.
std::optional<platform::json::Value> read_container(std::string_view text) {
  auto read = platform::json::parse(trim_white_space(text));
  if (!read || !(read->is_object() || read->is_array())) return std::nullopt;
  return std::move(read).value();
}

// The inside of the first fenced block: from after the line feed that follows the
// opening fence up to the next fence.
std::optional<std::string_view> first_fenced_block(std::string_view text) {
  const std::size_t open = text.find(kFence);
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t line_feed = text.find('\n', open + kFence.size());
  if (line_feed == std::string_view::npos) return std::nullopt;
  const std::size_t start = line_feed + 1;
  const std::size_t close = text.find(kFence, start);
  if (close == std::string_view::npos) return std::nullopt;
  return text.substr(start, close - start);
}

// From the first "{" up to the brace that brings the depth back to zero, braces
// inside strings not counted. The structural characters are ASCII, which never
// occur inside a multi-byte UTF-8 sequence, so bytes can be scanned.
std::optional<std::string_view> first_braced_slice(std::string_view text) {
  const std::size_t open = text.find('{');
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (escaped) {
      escaped = false;
    } else if (c == '"') {
      in_string = !in_string;
    } else if (c == '\\') {
      escaped = in_string;
    } else if (!in_string && c == '{') {
      ++depth;
    } else if (!in_string && c == '}') {
      if (--depth == 0) return text.substr(open, i + 1 - open);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<platform::json::Value> json_from_text(std::string_view text) {
  if (auto whole = read_container(text)) return whole;
  if (auto block = first_fenced_block(text)) {
    if (auto fenced = read_container(*block)) return fenced;
  }
  if (auto slice = first_braced_slice(text)) return read_container(*slice);
  return std::nullopt;
}

}  // namespace korvela::connectors::ai_answer

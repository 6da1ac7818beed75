#pragma once

// The token counts of one AI answer, which its provider's answer hook fills and
// the cost estimate reads.

#include <cstdint>
#include <optional>

namespace korvela::connectors::ai_answer {

// input_tokens counts every input token, cached ones included.
struct TokenUsage {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  std::uint64_t cache_write_tokens = 0;
  std::uint64_t web_search_requests = 0;
  std::optional<std::uint64_t> reasoning_tokens;  // when the provider reports it
};

}  // namespace korvela::connectors::ai_answer

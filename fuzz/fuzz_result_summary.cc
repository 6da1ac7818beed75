// Any JSON text as a large tool answer: its summary never fails, and is valid
// UTF-8, since it goes into the reply as a JSON string.

#include <cstddef>

#include "fuzz/fuzz_check.h"
#include "korvela-agent-mcp/src/lib/result_summary.h"
#include "platform/json/reader.h"
#include "platform/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela;
  auto body = platform::json::parse(fuzz::as_text(data, size));
  if (!body) return 0;
  const std::string summary = agent::summarize_result(*body);
  FUZZ_CHECK(!summary.empty());
  FUZZ_CHECK(platform::text::is_valid_utf8(summary));
  return 0;
}

// Any bytes as a gateway's answer: parse_gateway_response never fails to answer,
// and the body it gives is what the JSON reader makes of the text after the first
// blank line (the empty object for none); a body text kept for the reply is
// exactly the body's compact writing.

#include <cstddef>

#include "fuzz/fuzz_check.h"
#include "korvela-agent-mcp/src/gateway/http_client.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela;
  namespace json = platform::json;
  const std::string_view text = fuzz::as_text(data, size);

  auto response = agent::parse_gateway_response(text);
  if (!response) {
    FUZZ_CHECK(!response.error().text().empty());
    return 0;
  }
  const std::size_t split = text.find("\r\n\r\n");
  FUZZ_CHECK(split != std::string_view::npos);
  const std::string_view body = text.substr(split + 4);
  if (body.empty()) {
    FUZZ_CHECK(response->body == json::Value(json::Object{}));
  } else {
    auto parsed = json::parse(body);
    FUZZ_CHECK(parsed.ok());
    FUZZ_CHECK(*parsed == response->body);
  }
  if (response->compact_body) FUZZ_CHECK(*response->compact_body == json::write_compact(response->body));
  return 0;
}

#include "korvela-agent-mcp/src/lib/tool_call.h"

#include "korvela-agent-mcp/src/lib/jsonrpc.h"

namespace korvela::agent {

namespace json = platform::json;

// Tool calls are not forwarded to the gateway yet: every call gets an error result.
platform::Result<json::Value, AgentError> call_tool(const AgentConnectionProfile&,
                                                    const json::Value&) {
  json::Object item;
  item.append_new("type", make_text_type());
  item.append_new("text", "Korvela tool calls are not available in this build");
  json::Object result;
  result.append_new("content", json::Array{std::move(item)});
  result.append_new("isError", true);
  return json::Value(std::move(result));
}

}  // namespace korvela::agent

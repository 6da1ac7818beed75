#include "korvela-agent-mcp/src/lib/tool_call.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvela-agent-mcp/src/gateway/retry.h"
#include "korvela-agent-mcp/src/lib/approval_wait.h"
#include "korvela-agent-mcp/src/lib/jsonrpc.h"
#include "korvela-agent-mcp/src/lib/result_summary.h"
#include "korvela-agent-mcp/src/lib/text_template.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace korvela::agent {

namespace {

namespace json = platform::json;

constexpr std::string_view kHealthTool = "korvela.health";
constexpr std::string_view kCountRowsTool = "korvela.count_rows";
constexpr std::string_view kHealthPath = "/v1/agent-tools/health";
constexpr std::string_view kCallPath = "/v1/agent-tools/call";

// Limits on the compact JSON text of a successful answer, in bytes.
constexpr std::size_t kResultCap = 49152;
// Both limits are inclusive: a body of 4096 bytes is still shown whole and one of 4097 is
// summarized, just as 49152 bytes pass and 49153 become a failure.
constexpr std::size_t kSummaryThreshold = 4096;

constexpr std::string_view kTimedOutText = "Korvela gateway timed out";
constexpr std::string_view kUnreachableText = "Korvela gateway unreachable: {}";
constexpr std::string_view kGatewayErrorText = "Korvela gateway error: {}";
constexpr std::string_view kTooLargeText = "Korvela tool result too large ({} bytes, max {}). Narrow the call.";
constexpr std::string_view kToolFailedText = "Korvela tool failed ({}): {}";

constexpr std::uint16_t kOk = 200;

json::Value content_of(std::string text) {
  json::Object item;
  item.append_new("type", make_text_type());
  item.append_new("text", std::move(text));
  return json::Array{json::Value(std::move(item))};
}

// Without data the structuredContent key is left out altogether rather than set to null.
json::Value failure(std::string text, std::optional<json::Value> data = std::nullopt) {
  json::Object result;
  result.append_new("content", content_of(std::move(text)));
  result.append_new("isError", true);
  if (data) result.append_new("structuredContent", std::move(*data));
  return result;
}

// An error with no I/O kind did not come from the connection itself, so it gets the general
// gateway text instead of "unreachable". A socket wait that runs out can be reported as
// would_block as well as timed_out, hence one text for both.
json::Value transport_failure(const AgentError& error) {
  const std::optional<IoErrorKind> kind = error.io_kind();
  if (kind == IoErrorKind::timed_out || kind == IoErrorKind::would_block) return failure(std::string(kTimedOutText));
  return failure(filled(kind ? kUnreachableText : kGatewayErrorText, {error.text()}));
}

constexpr std::string_view kStructuredContentPointer = "/structuredContent";

ToolCallResult success(GatewayResponse answer) {
  std::string compact = take_compact_body(answer);
  json::Value& body = answer.body;
  const std::size_t length = compact.size();
  if (length > kResultCap) {
    return {failure(filled(kTooLargeText, {platform::text::decimal(std::uint64_t{length}),
                                           platform::text::decimal(std::uint64_t{kResultCap})})),
            std::nullopt};
  }
  if (const json::Object* object = body.if_object(); object && object->contains("content")) {
    return {std::move(body), WrittenPart{"", std::move(compact)}};
  }

  // Clients take structured content only as an object; any other body would make
  // them refuse the whole result, so it travels as its compact text alone: a
  // summary would point to structured content that is not there.
  if (!body.is_object()) {
    json::Object result;
    result.append_new("content", content_of(std::move(compact)));
    return {std::move(result), std::nullopt};
  }
  std::string text = length > kSummaryThreshold ? summarize_result(body) : compact;
  json::Object result;
  result.append_new("content", content_of(std::move(text)));
  result.append_new("structuredContent", std::move(body));
  return {std::move(result), WrittenPart{std::string(kStructuredContentPointer), std::move(compact)}};
}

ToolCallResult refused(std::string_view name, GatewayResponse answer) {
  std::string compact = take_compact_body(answer);
  std::string text =
      filled(kToolFailedText, {platform::text::decimal(std::uint64_t{answer.status}), compact});
  const bool with_data = answer.body.is_object() && name != kHealthTool && name != kCountRowsTool;
  if (!with_data) return {failure(std::move(text)), std::nullopt};
  return {failure(std::move(text), std::move(answer.body)),
          WrittenPart{std::string(kStructuredContentPointer), std::move(compact)}};
}

// Health has a path of its own and takes no arguments; every other tool goes with
// its arguments through the approval wait.
platform::Result<GatewayResponse, AgentError> send(const AgentConnectionProfile& profile, const std::string& name,
                                                   const json::Value& params, platform::clock::Clock& clock) {
  // Arguments the agent sent with a health call are dropped here without an error.
  if (name == kHealthTool) return post_with_retry(profile, kHealthPath, json::Object{}, clock);
  const json::Value* arguments = params.get("arguments");
  json::Object body;
  body.append_new("name", name);
  // The gateway gets an "arguments" key even when the agent left it out:
  // {"name":"korvela.list_tables"} goes out with "arguments":{}. The value is copied because
  // params belongs to the caller's request.
  body.append_new("arguments", arguments ? *arguments : json::Value(json::Object{}));
  return call_with_approval_wait(profile, name, kCallPath, body, clock);
}

}  // namespace

platform::Result<ToolCallResult, AgentError> call_tool_with_text(const AgentConnectionProfile& profile,
                                                                 const json::Value& request,
                                                                 platform::clock::Clock& clock) {
  const json::Value* params = request.get("params");
  if (!params) return platform::fail(AgentError::io(IoErrorKind::invalid_input, kMissingParams));
  const json::Value* name_value = params->get("name");
  const std::string* name = name_value ? name_value->if_string() : nullptr;
  if (!name) return platform::fail(AgentError::io(IoErrorKind::invalid_input, kMissingTool));

  auto answer = send(profile, *name, *params, clock);
  if (!answer) return ToolCallResult{transport_failure(answer.error()), std::nullopt};
  if (answer->status == kOk) return success(std::move(answer).value());
  return refused(*name, std::move(answer).value());
}

platform::Result<json::Value, AgentError> call_tool(const AgentConnectionProfile& profile, const json::Value& request,
                                                    platform::clock::Clock& clock) {
  auto called = call_tool_with_text(profile, request, clock);
  if (!called) return platform::fail(std::move(called).error());
  return std::move(called->result);
}

}  // namespace korvela::agent

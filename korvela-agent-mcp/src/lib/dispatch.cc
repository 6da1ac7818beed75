/*
 * Turns one JSON-RPC message into a reply, or into none. handle_line parses the text and passes
 * the value to handle_message, which looks for an id and then a string method before it picks a
 * branch by name. initialize and ping are answered locally, while tools/list and tools/call go
 * through the gateway layers. Parse and gateway failures become JSON-RPC error replies here, so
 * callers have no separate failure to handle.
 */
#include "korvela-agent-mcp/src/lib/dispatch.h"

#include <algorithm>

#include "korvela-agent-mcp/src/gateway/retry.h"
#include "korvela-agent-mcp/src/lib/always_load_tools.h"
#include "korvela-agent-mcp/src/lib/server_identity.h"
#include "korvela-agent-mcp/src/lib/tool_call.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;

constexpr std::string_view kResultPointer = "/result";

// The request body is always the empty object: a cursor is not forwarded.
JsonRpcReply list_tools(const AgentConnectionProfile& profile, const json::Value& id,
                        platform::clock::Clock& clock) {
  auto answer = post_with_retry(profile, kListPath, json::Object{}, clock);
  if (!answer) return JsonRpcReply::error(build_gateway_error_reply(id, answer.error()));
  // Any other status, such as a 401 that remains after the session refresh, gives the same general
  // error; the status itself is not passed on.
  if (answer->status != 200) {
    return JsonRpcReply::error(build_error_reply(id, kGatewayError.code, kGatewayError.message));
  }
  // The body is changed in place before it moves into the reply. The answer's compact_body is not
  // handed on, since it is the gateway's text without these marks.
  mark_always_load_tools(answer->body);
  return JsonRpcReply::success(id, std::move(answer->body));
}

// The match is exact and on dotted names, so marking has to come before any renaming to flat
// names.
bool is_always_load(std::string_view name) {
  return std::find(AlwaysLoadTools.begin(), AlwaysLoadTools.end(), name) != AlwaysLoadTools.end();
}

}  // namespace

JsonRpcReply handle_line(const AgentConnectionProfile& profile, std::string_view line,
                         platform::clock::Clock& clock) {
  auto message = json::parse(line);
  if (!message) {
    return JsonRpcReply::error(build_error_reply(nullptr, kParseError.code, kParseError.message));
  }
  return handle_message(profile, *message, clock);
}

JsonRpcReply handle_message(const AgentConnectionProfile& profile, const json::Value& message,
                            platform::clock::Clock& clock) {
  const json::Object* object = message.if_object();
  if (object == nullptr || object->empty()) return JsonRpcReply::none();
  const json::Value* id = object->find("id");
  // JSON-RPC calls a message without an id a notification and gives it no answer. Leaving here
  // also means that a tools/call without an id is never sent.
  if (id == nullptr) return JsonRpcReply::none();

  const json::Value* method_value = object->find("method");
  const std::string* method = method_value != nullptr ? method_value->if_string() : nullptr;
  // Covers a missing method and one that is not a string. The id is already known, so the error
  // can carry it.
  if (method == nullptr) {
    return JsonRpcReply::error(build_error_reply(*id, kInvalidRequest.code, kInvalidRequest.message));
  }
  if (*method == "initialize") return JsonRpcReply::success(*id, build_initialize_result(message));
  // Hosts send ping to see that the server is alive; MCP asks every receiver to
  // answer it at once with an empty result, whatever its params.
  if (*method == "ping") return JsonRpcReply::success(*id, json::Object{});
  if (*method == "tools/list") return list_tools(profile, *id, clock);
  if (*method == "tools/call") {
    auto called = call_tool_with_text(profile, message, clock);
    if (!called) return JsonRpcReply::error(build_gateway_error_reply(*id, called.error()));
    JsonRpcReply reply = JsonRpcReply::success(*id, std::move(called->result));
    if (called->body_text) {
      // The pointer comes in relative to the tool result and must be relative to the whole
      // message: "/a/0" becomes "/result/a/0".
      called->body_text->pointer.insert(0, kResultPointer);
      reply.written_part = std::move(called->body_text);
    }
    return reply;
  }
  return JsonRpcReply::error(build_error_reply(*id, kMethodNotFound.code, kMethodNotFound.message));
}

json::Value build_initialize_result(const json::Value& message) {
  // A version that is missing, not a string or not supported leaves this default in place, and the
  // client gets a normal result instead of an error.
  std::string_view version = kDefaultProtocolVersion;
  if (const json::Value* asked = json::resolve_pointer(message, "/params/protocolVersion")) {
    const std::string* text = asked->if_string();
    if (text != nullptr && std::find(kSupportedProtocolVersions.begin(),
                                     kSupportedProtocolVersions.end(),
                                     *text) != kSupportedProtocolVersions.end()) {
      version = *text;
    }
  }
  json::Object capabilities;
  capabilities.append_new("tools", json::Object{});
  json::Object server_info;
  server_info.append_new("name", kServerName);
  server_info.append_new("version", kServerVersion);
  json::Object result;
  result.append_new("protocolVersion", version);
  result.append_new("capabilities", std::move(capabilities));
  result.append_new("serverInfo", std::move(server_info));
  result.append_new("instructions", instructions_text());
  return result;
}

void mark_always_load_tools(json::Value& listing) {
  json::Value* tools = listing.get("tools");
  json::Array* elements = tools != nullptr ? tools->if_array() : nullptr;
  // A listing without a tools array is left as it is.
  if (elements == nullptr) return;
  for (json::Value& element : *elements) {
    json::Object* tool = element.if_object();
    // An element of an unexpected shape is skipped, not removed, so the listing keeps its length
    // and order.
    if (tool == nullptr || tool->empty()) continue;
    const json::Value* name = tool->find("name");
    const std::string* text = name != nullptr ? name->if_string() : nullptr;
    if (text == nullptr || !is_always_load(*text)) continue;
    json::Object marker;
    marker.append_new("anthropic/alwaysLoad", true);
    tool->set("_meta", std::move(marker));
  }
}

}  // namespace korvela::agent

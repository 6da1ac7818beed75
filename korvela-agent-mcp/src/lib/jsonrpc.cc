/*
 * Builds success and error messages with their members in a fixed order and turns a finished reply
 * into text. A value that was already written out is copied in as text, which saves writing it a
 * second time.
 */
#include "korvela-agent-mcp/src/lib/jsonrpc.h"

#include "platform/json/pointer.h"
#include "platform/json/writer.h"

namespace korvela::agent {

namespace json = platform::json;

JsonRpcReply JsonRpcReply::success(json::Value id, json::Value result) {
  json::Object message;
  message.append_new("jsonrpc", "2.0");
  message.append_new("id", std::move(id));
  message.append_new("result", std::move(result));
  return {Kind::success, std::move(message)};
}

std::string write_reply(const JsonRpcReply& reply) {
  std::string out;
  // A pointer that leads to no value gives null, and the whole message is then written normally.
  const json::Value* written =
      reply.written_part ? json::resolve_pointer(reply.message, reply.written_part->pointer) : nullptr;
  if (written == nullptr) {
    json::append_compact(out, reply.message);
  } else {
    // The extra 256 bytes leave room for the members around the copied text; a longer message just
    // makes the string grow.
    out.reserve(reply.written_part->text.size() + 256);
    json::append_compact(out, reply.message, *written, reply.written_part->text);
  }
  return out;
}

json::Value build_error_reply(json::Value id, std::int64_t code, std::string_view message) {
  json::Object error;
  error.append_new("code", code);
  error.append_new("message", message);
  json::Object reply;
  reply.append_new("jsonrpc", "2.0");
  reply.append_new("id", std::move(id));
  reply.append_new("error", std::move(error));
  return reply;
}

// The failure is left unnamed because nothing of it goes into the reply.
json::Value build_gateway_error_reply(json::Value id, const AgentError&) {
  return build_error_reply(std::move(id), kGatewayError.code, kGatewayError.message);
}

json::Value make_text_type() { return "text"; }

}  // namespace korvela::agent

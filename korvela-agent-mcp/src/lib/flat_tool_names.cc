/*
 * Puts a renaming layer around `handle_message` for clients that see tool names without dots. A
 * successful listing fills the name map and is rewritten with flat names; a later call looks its
 * name up in that map and is dispatched under the dotted name. The same map must therefore be
 * passed in for both, and a call made before any listing goes through with its name unchanged.
 */
#include "korvela-agent-mcp/src/lib/flat_tool_names.h"

#include <algorithm>

#include "korvela-agent-mcp/src/lib/dispatch.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;

// This cannot be undone from the text alone: in "korvela_list_tables" only the first "_" was a
// dot. That is why the map keeps the dotted name.
std::string flat_name_of(std::string_view name) {
  std::string flat(name);
  std::replace(flat.begin(), flat.end(), '.', '_');
  return flat;
}

JsonRpcReply rename_listing(const AgentConnectionProfile& profile, const json::Value& message,
                            FlatToolNames& names, platform::clock::Clock& clock) {
  JsonRpcReply reply = handle_message(profile, message, clock);
  if (reply.kind != JsonRpcReply::Kind::success) return reply;
  json::Value* tools = json::resolve_pointer(reply.message, "/result/tools");
  json::Array* elements = tools != nullptr ? tools->if_array() : nullptr;
  if (elements == nullptr) return reply;
  // Cleared only once a new tools array is in hand, so a failed listing leaves the earlier names
  // usable.
  names.clear();
  std::size_t kept = 0;
  for (json::Value& element : *elements) {
    if (!flatten_tool_name(names, element)) continue;
    // Kept elements close up over dropped ones: if the second of three is dropped, the third moves
    // to index 1 and the array shrinks to 2. The address check avoids moving an element onto
    // itself.
    if (&(*elements)[kept] != &element) (*elements)[kept] = std::move(element);
    ++kept;
  }
  elements->resize(kept);
  return reply;
}

}  // namespace

JsonRpcReply handle_message_flat(const AgentConnectionProfile& profile, std::string_view line,
                                 FlatToolNames& names, platform::clock::Clock& clock) {
  auto message = json::parse(line);
  // `handle_line` parses the text again and builds the parse error reply.
  if (!message) return handle_line(profile, line, clock);
  const json::Object* object = message->if_object();
  const json::Value* method_value = object != nullptr ? object->find("method") : nullptr;
  const std::string* method = method_value != nullptr ? method_value->if_string() : nullptr;
  if (method != nullptr && *method == "tools/call") {
    map_tool_name_back(*message, names);
  } else if (method != nullptr && *method == "tools/list") {
    return rename_listing(profile, *message, names, clock);
  }
  return handle_message(profile, *message, clock);
}

void map_tool_name_back(json::Value& message, const FlatToolNames& names) {
  json::Value* name = json::resolve_pointer(message, "/params/name");
  std::string* text = name != nullptr ? name->if_string() : nullptr;
  if (text == nullptr) return;
  const auto dotted = names.find(*text);
  if (dotted != names.end()) *text = dotted->second;
}

bool flatten_tool_name(FlatToolNames& names, json::Value& element) {
  json::Object* tool = element.if_object();
  if (tool == nullptr || tool->empty()) return false;
  json::Value* name = tool->find("name");
  std::string* dotted = name != nullptr ? name->if_string() : nullptr;
  if (dotted == nullptr) return false;
  std::string flat = flat_name_of(*dotted);
  // "a.b_c" and "a_b.c" both flatten to "a_b_c"; the first one listed wins, as one flat name can
  // lead back to only one tool.
  if (names.contains(flat)) return false;
  // The dotted name must be recorded before it is overwritten in the listing.
  names.emplace(flat, *dotted);
  *dotted = std::move(flat);
  return true;
}

}  // namespace korvela::agent

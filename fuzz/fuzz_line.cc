// One input line through the server, with its gateway calls answered from the
// fuzz input.
//
// The input is the line, a line feed, then the gateway's answers in order, each
// the raw bytes of one connection's answer, separated by kAnswerSeparator. An
// answer of exactly "RESET" resets the connection, "CLOSE" closes it unanswered;
// once the answers run out every connection is closed. The gateway is the tests'
// fake gateway on a loopback port, and every pause is slept on a test clock.
//
// The line goes through handle_line, then again from the first answer through
// handle_message_flat with two tools already listed. Each time:
// - text that is not JSON gets the parse-error reply with id null;
// - a message that is an object with an `id` gets one reply carrying that id, and
//   any other message gets none;
// - a reply is a JSON-RPC 2.0 message with either a result or an error, that
//   writes as one line and reads back the same;
// - a tools/call that names its tool gets a result whatever the gateway does:
//   failures there are tool results, not JSON-RPC errors;
// - a flat listing names its tools without dots, each name once;
// - every request the gateway got has a JSON body of the length its head gives.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "korvela-agent-mcp/src/lib/dispatch.h"
#include "korvela-agent-mcp/src/lib/flat_tool_names.h"
#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::fuzz {
namespace {

namespace json = platform::json;
using agent::AgentConnectionProfile;
using agent::JsonRpcReply;
using agent::testing::Reply;

constexpr std::string_view kAnswerSeparator = "\n~~~~\n";

// The answers of the current input; the gateway's thread takes them in order.
class Answers {
 public:
  void reset(std::vector<std::string_view> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    next_ = 0;
  }
  void rewind() {
    std::lock_guard lock(mutex_);
    next_ = 0;
  }
  Reply next() {
    std::lock_guard lock(mutex_);
    if (next_ == answers_.size()) return Reply::close();
    const std::string_view answer = answers_[next_++];
    if (answer == "RESET") return Reply::reset();
    if (answer == "CLOSE") return Reply::close();
    return Reply::raw(std::string(answer));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string_view> answers_;
  std::size_t next_ = 0;
};

Answers& answers() {
  static Answers instance;
  return instance;
}

agent::testing::FakeGateway& gateway() {
  static agent::testing::FakeGateway instance;
  return instance;
}

const AgentConnectionProfile& profile() {
  static const AgentConnectionProfile instance = [] {
    gateway().set_responder([](const agent::testing::Request&) { return answers().next(); });
    AgentConnectionProfile p;
    p.gateway_url = gateway().url();
    p.bearer_token = agent::SecretString("token-1");
    p.workspace_id = "workspace-1";
    p.session_id = "session-1";
    p.expires_at_unix_seconds = agent::testing::kFarFuture;
    return p;
  }();
  return instance;
}

std::vector<std::string_view> split_answers(std::string_view rest) {
  std::vector<std::string_view> out;
  if (rest.empty()) return out;
  for (;;) {
    const std::size_t end = rest.find(kAnswerSeparator);
    out.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) return out;
    rest.remove_prefix(end + kAnswerSeparator.size());
  }
}

bool is_named_call(const json::Object* message) {
  if (message == nullptr) return false;
  const json::Value* method = message->find("method");
  const json::Value* params = message->find("params");
  const json::Value* name = params != nullptr ? params->get("name") : nullptr;
  return method != nullptr && *method == json::Value("tools/call") && name != nullptr && name->is_string();
}

void check_reply(std::string_view line, const JsonRpcReply& reply) {
  auto message = json::parse(line);
  const json::Object* object = message ? message->if_object() : nullptr;
  const json::Value* id = object != nullptr ? object->find("id") : nullptr;
  if (message && id == nullptr) {
    FUZZ_CHECK(reply.kind == JsonRpcReply::Kind::none);
    return;
  }
  FUZZ_CHECK(reply.kind != JsonRpcReply::Kind::none);
  const json::Object* sent = reply.message.if_object();
  FUZZ_CHECK(sent != nullptr);
  FUZZ_CHECK(reply.message.get("jsonrpc") != nullptr && *reply.message.get("jsonrpc") == json::Value("2.0"));
  const json::Value* sent_id = sent->find("id");
  FUZZ_CHECK(sent_id != nullptr);
  FUZZ_CHECK(*sent_id == (message ? *id : json::Value()));
  FUZZ_CHECK(sent->contains("result") != sent->contains("error"));
  FUZZ_CHECK((reply.kind == JsonRpcReply::Kind::success) == sent->contains("result"));
  if (is_named_call(object)) FUZZ_CHECK(sent->contains("result"));
  if (!message) {
    const json::Value* code = json::resolve_pointer(reply.message, "/error/code");
    FUZZ_CHECK(code != nullptr && *code == json::Value(agent::kParseError.code));
  }
  const std::string written = json::write_compact(reply.message);
  FUZZ_CHECK(written.find('\n') == std::string::npos);
  auto reread = json::parse(written);
  FUZZ_CHECK(reread.ok() && *reread == reply.message);
}

void check_flat_listing(const JsonRpcReply& reply) {
  if (reply.kind != JsonRpcReply::Kind::success) return;
  const json::Value* tools = json::resolve_pointer(reply.message, "/result/tools");
  const json::Array* listed = tools != nullptr ? tools->if_array() : nullptr;
  if (listed == nullptr) return;
  std::unordered_set<std::string> seen;
  for (const json::Value& tool : *listed) {
    const json::Value* name = tool.get("name");
    FUZZ_CHECK(name != nullptr && name->is_string());
    FUZZ_CHECK(name->if_string()->find('.') == std::string::npos);
    FUZZ_CHECK(seen.insert(*name->if_string()).second);
  }
}

void check_requests() {
  for (const agent::testing::Request& request : gateway().requests()) {
    const std::string body = request.body();
    FUZZ_CHECK(request.header("Content-Length") == std::to_string(body.size()));
    FUZZ_CHECK(json::parse(body).ok());
  }
  gateway().clear_requests();
}

bool is_listing(std::string_view line) {
  auto message = json::parse(line);
  const json::Value* method = message ? message->get("method") : nullptr;
  return method != nullptr && *method == json::Value("tools/list");
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace korvela::fuzz;
  const std::string_view input = as_text(data, size);
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  answers().reset(split_answers(end == std::string_view::npos ? std::string_view() : input.substr(end + 1)));

  {
    korvela::agent::testing::FakeClock clock;
    check_reply(line, korvela::agent::handle_line(profile(), line, clock));
  }
  {
    answers().rewind();
    korvela::agent::testing::FakeClock clock;
    korvela::agent::FlatToolNames names{{"korvela_health", "korvela.health"},
                                        {"korvela_get_rows", "korvela.get_rows"}};
    const JsonRpcReply reply = korvela::agent::handle_message_flat(profile(), line, names, clock);
    check_reply(line, reply);
    if (is_listing(line)) check_flat_listing(reply);
  }
  check_requests();
  return 0;
}

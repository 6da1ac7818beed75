// korvela-dev-gateway: a small stand-in for the Korvela gateway, for trying the
// server by hand and for the demo. It listens on 127.0.0.1 (a free port, or the one
// given with --port), prints its address as the first line of standard output and
// answers until it is stopped. Any bootstrap code is exchanged for a token; the
// tools are a few samples over one table of made-up leads.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "platform/console/console.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace {

namespace json = korvela::platform::json;
using korvela::agent::testing::FakeGateway;
using korvela::agent::testing::Reply;
using korvela::agent::testing::Request;

// The line breaks inside the literal fall between array elements, where JSON allows them. A tool
// added here also needs a branch in call; health has none because it is answered on its own path.
constexpr std::string_view kTools = R"({"tools":[
{"name":"korvela.list_tables","description":"List the tables of the workspace.","inputSchema":{"type":"object","properties":{}}},
{"name":"korvela.count_rows","description":"Count the rows of a table, optionally filtered.","inputSchema":{"type":"object","properties":{"table":{"type":"string"},"filter":{"type":"object"}},"required":["table"]}},
{"name":"korvela.table_window","description":"Read some rows of a table.","inputSchema":{"type":"object","properties":{"table":{"type":"string"},"fields":{"type":"array","items":{"type":"string"}},"page_size":{"type":"integer"}},"required":["table"]}},
{"name":"korvela.health","description":"Check that Korvela is reachable.","inputSchema":{"type":"object","properties":{}}}
]})";

// The row count here, the count in kCount and the rows in kWindow are separate texts that must
// agree on three.
constexpr std::string_view kTables =
    R"({"tables":[{"id":"tbl_leads","name":"Leads","fields":["name","company","email"],"row_count":3}]})";
constexpr std::string_view kCount = R"({"table":"Leads","count":3})";
// The same rows come back whatever fields or page_size the call asks for, and the null cursor
// tells that no page follows.
constexpr std::string_view kWindow = R"({"table":"Leads","rows":[
{"name":"Ada Example","company":"Example Ltd","email":"ada@example.com"},
{"name":"Ben Sample","company":"Sample GmbH","email":"ben@example.org"},
{"name":"Cy Demo","company":"Demo Inc","email":"cy@example.net"}],"nextCursor":null})";

// Keeps one valid token at a time. A client has to call exchange first and then send the token it
// got with every other request.
class DevGateway {
 public:
  Reply answer(const Request& request) {
    const std::string path = request.path();
    const std::string authorization = request.header("Authorization");
    if (path == "/v1/agent-tools/exchange") {
      // "Bearer " has seven characters, so a header must be longer than that to carry a code at
      // all.
      if (authorization.size() <= 7) return Reply::json(401, R"({"error":"missing_bootstrap_code"})");
      ++issued_;
      // The first exchange gives dev-token-1 and the next dev-token-2, which replaces it: a client
      // still using the first then gets 401.
      token_ = "dev-token-" + korvela::platform::text::decimal(std::uint64_t{issued_});
      return Reply::json(200, R"({"bearer_token":")" + token_ + "\"}");
    }
    // The test for an empty token matters before the first exchange, when a header of just "Bearer
    // " would equal the expected text. Since this check precedes the paths below, an unknown path
    // without the token gives 401, not 404.
    if (token_.empty() || authorization != "Bearer " + token_) {
      return Reply::json(401, R"({"error":"unauthorized"})");
    }
    if (path == "/v1/agent-tools/list") return Reply::json(200, kTools);
    if (path == "/v1/agent-tools/health") return Reply::json(200, R"({"status":"ok"})");
    if (path == "/v1/agent-tools/call") return call(request.body());
    return Reply::json(404, R"({"error":"not_found"})");
  }

 private:
  // Answers by tool name alone; the arguments are not looked at, so a filter does not change the
  // count.
  static Reply call(const std::string& body) {
    auto parsed = json::parse(body);
    // name and tool point into parsed, which must live until the reply is built. Text that does
    // not parse, a missing name and a name that is not a string all leave tool null and share the
    // 400 reply.
    const json::Value* name = parsed ? parsed->get("name") : nullptr;
    const std::string* tool = name != nullptr ? name->if_string() : nullptr;
    if (tool == nullptr) return Reply::json(400, R"({"error":"invalid_request"})");
    if (*tool == "korvela.list_tables") return Reply::json(200, kTables);
    if (*tool == "korvela.count_rows") return Reply::json(200, kCount);
    if (*tool == "korvela.table_window") return Reply::json(200, kWindow);
    // write_string adds the quotes and escapes the name, so a name with a quote in it still gives
    // valid JSON. The agent shows this 404 as a failed tool result.
    return Reply::json(404, R"({"error":"unknown_tool","tool":)" + json::write_string(*tool) + "}");
  }

  unsigned issued_ = 0;
  std::string token_;
};

}  // namespace

int main(int argc, char** argv) {
  // Port 0 asks the system for a free port, which is why the address has to be printed.
  std::uint16_t port = 0;
  if (argc == 3 && std::string_view(argv[1]) == "--port") {
    port = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10));
  } else if (argc != 1) {
    korvela::platform::console::write_standard_error("usage: korvela-dev-gateway [--port N]\n");
    return 2;
  }
  // dev is declared before gateway and so outlives it, as the responder holds a reference to dev.
  DevGateway dev;
  FakeGateway gateway(port);
  // The responder is in place before the address is printed, so a client that reads the address
  // and connects at once gets real answers.
  gateway.set_responder([&dev](const Request& request) { return dev.answer(request); });
  korvela::platform::console::StandardStreams streams;
  // The flush lets a script reading through a pipe see the address at once; without a reader for
  // it the program gives up.
  if (!streams.output().write_and_flush(gateway.url() + "\n")) return 1;
  // Requests are answered while this thread sleeps. Leaving main would destroy the gateway, so the
  // loop has no end.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

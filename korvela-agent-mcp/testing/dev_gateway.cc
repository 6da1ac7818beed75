#include "korvela-agent-mcp/testing/dev_gateway.h"

#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace korvela::agent::testing {
namespace {

namespace json = platform::json;

constexpr std::string_view kTools = R"({"tools":[
{"name":"korvela.list_tables","description":"List the tables of the workspace.","inputSchema":{"type":"object","properties":{}}},
{"name":"korvela.count_rows","description":"Count the rows of a table, optionally filtered.","inputSchema":{"type":"object","properties":{"table":{"type":"string"},"filter":{"type":"object"}},"required":["table"]}},
{"name":"korvela.table_window","description":"Read some rows of a table.","inputSchema":{"type":"object","properties":{"table":{"type":"string"},"fields":{"type":"array","items":{"type":"string"}},"page_size":{"type":"integer"}},"required":["table"]}},
{"name":"korvela.health","description":"Check that Korvela is reachable.","inputSchema":{"type":"object","properties":{}}}
]})";

constexpr std::string_view kTables =
    R"({"tables":[{"id":"tbl_leads","name":"Leads","fields":["name","company","email"],"row_count":3}]})";
constexpr std::string_view kCount = R"({"table":"Leads","count":3})";
constexpr std::string_view kWindow = R"({"table":"Leads","rows":[
{"name":"Ada Example","company":"Example Ltd","email":"ada@example.com"},
{"name":"Ben Sample","company":"Sample GmbH","email":"ben@example.org"},
{"name":"Cy Demo","company":"Demo Inc","email":"cy@example.net"}],"nextCursor":null})";

Reply call(const std::string& body) {
  auto parsed = json::parse(body);
  const json::Value* name = parsed ? parsed->get("name") : nullptr;
  const std::string* tool = name != nullptr ? name->if_string() : nullptr;
  if (tool == nullptr) return Reply::json(400, R"({"error":"invalid_request"})");
  if (*tool == "korvela.list_tables") return Reply::json(200, kTables);
  if (*tool == "korvela.count_rows") return Reply::json(200, kCount);
  if (*tool == "korvela.table_window") return Reply::json(200, kWindow);
  return Reply::json(404, R"({"error":"unknown_tool","tool":)" + json::write_string(*tool) + "}");
}

}  // namespace

Reply DevGateway::answer(const Request& request) {
  const std::string path = request.path();
  const std::string authorization = request.header("Authorization");
  if (path == "/v1/agent-tools/exchange") {
    if (authorization.size() <= 7) return Reply::json(401, R"({"error":"missing_bootstrap_code"})");
    ++issued_;
    token_ = "dev-token-" + platform::text::decimal(std::uint64_t{issued_});
    return Reply::json(200, R"({"bearer_token":")" + token_ + "\"}");
  }
  if (token_.empty() || authorization != "Bearer " + token_) {
    return Reply::json(401, R"({"error":"unauthorized"})");
  }
  if (path == "/v1/agent-tools/list") return Reply::json(200, kTools);
  if (path == "/v1/agent-tools/health") return Reply::json(200, R"({"status":"ok"})");
  if (path == "/v1/agent-tools/call") return call(request.body());
  return Reply::json(404, R"({"error":"not_found"})");
}

}  // namespace korvela::agent::testing

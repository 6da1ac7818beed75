// The real server binary against the fake gateway: exact standard output and
// error, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvela-agent-mcp/src/lib/server_identity.h"
#include "korvela-agent-mcp/tests/embedded/expected_instructions.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/writer.h"
#include "platform/testing/child_process.h"
#include "platform/testing/reserved_port.h"

namespace korvela::agent {
namespace {

using namespace std::chrono_literals;
using testing::FakeGateway;
using testing::ProfileFields;
using testing::ProfileFile;
using testing::Reply;
using testing::Request;

// This is the whole of standard error when the server fails. It does not tell the cause, so tests
// of quite different failures compare with the same line.
constexpr std::string_view kFailureLine = "korvela-agent-mcp failed\n";

struct Outcome {
  std::string out;
  std::string err;
  int status;
};

// Runs the server to its end, which comes when the input is used up or when it fails. After 20
// seconds the run counts as timed out and the test fails.
Outcome run_server(const std::vector<std::string>& arguments, std::string_view input) {
  auto run = platform::testing::run_child(KORVELA_AGENT_MCP_BINARY, arguments, input, 20s);
  // EXPECT, because GoogleTest's ASSERT macros need a function that returns void. If there is no
  // run, the test has failed here already, and the empty Outcome just lets the caller go on.
  EXPECT_TRUE(run);
  if (!run) return {};
  EXPECT_FALSE(run->timed_out);
  return {run->out, run->err, run->exit_status};
}

// The bearer token stays empty, so the server has to exchange the bootstrap code to get one.
ProfileFields fields_for(const FakeGateway& gateway) {
  ProfileFields fields;
  fields.gateway_url = gateway.url();
  return fields;
}

// A gateway that exchanges any bootstrap code and lists with a reply of the test.
class ServerTest : public ::testing::Test {
 protected:
  // The responder is in place before a test starts a server, so tests that do not care about
  // listings get an empty one.
  ServerTest() : profile_(fields_for(gateway_)) { answer_list_with(Reply::json(200, R"({"tools":[]})")); }

  void answer_list_with(Reply list) {
    // The reply is captured by value, since the responder is used after this function has
    // returned. Calling again replaces the whole responder, exchange included. Paths other than
    // these two get a 404, so a stray request does not pass for a good one.
    gateway_.set_responder([list](const Request& request) {
      if (request.path() == "/v1/agent-tools/exchange") {
        return Reply::json(200, R"({"bearer_token":"issued-token"})");
      }
      if (request.path() == "/v1/agent-tools/list") return list;
      return Reply::json(404, "{}");
    });
  }

  Outcome serve(std::string_view input, bool flat = false) {
    std::vector<std::string> arguments{"--profile", profile_.path()};
    if (flat) arguments.push_back("--flat-tool-names");
    return run_server(arguments, input);
  }

  std::size_t list_requests() const {
    std::size_t count = 0;
    // The comparison adds 1 when true and 0 when false.
    for (const Request& r : gateway_.requests()) count += r.path() == "/v1/agent-tools/list";
    return count;
  }

  // Declared before profile_, whose contents need the gateway's address: members are made in the
  // order of declaration.
  FakeGateway gateway_;
  ProfileFile profile_;
};

TEST_F(ServerTest, AcceptsOnlyTheTwoCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
  };
  const std::string path = profile_.path();
  // Accepted are --profile with a path, and the same followed by --flat-tool-names. The other rows
  // differ from these by order, number of words, letter case, a trailing space, an equals sign, or
  // by having no usable path, and they must fail like a wrong profile does.
  const Case cases[] = {
      {{"--profile", path}, true},
      {{"--profile", path, "--flat-tool-names"}, true},
      {{"--flat-tool-names", "--profile", path}, false},
      {{"--profile"}, false},
      {{}, false},
      {{"--profile", path, path}, false},
      {{"--profile", path, "--flat-tool-names", "x"}, false},
      {{"--profile", path, "--flat-tool-names", "--flat-tool-names"}, false},
      {{"--profile", path, "--flat-tool-names "}, false},
      {{"--profile=" + path}, false},
      {{"--PROFILE", path}, false},
      {{"--profile", "--flat-tool-names"}, false},
      {{"--profile", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // The rows share one gateway, so a row's requests are counted from here.
    const std::size_t before = gateway_.request_count();
    // A method that does not exist is answered without asking the gateway. The one new request of
    // an accepted run is therefore the exchange at start-up, and a refused run must end before
    // making even that.
    const Outcome outcome = run_server(c.arguments, "{\"id\":1,\"method\":\"x\"}\n");
    if (c.accepted) {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.out, "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}\n");
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(gateway_.request_count(), before + 1);
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, kFailureLine);
      EXPECT_EQ(gateway_.request_count(), before);
    }
  }
}

// The profile path reaches the server whole, whatever its characters (on Windows
// through the UTF-16 command line, in whose code page most of them have no form).
TEST_F(ServerTest, OpensAProfileWhosePathHasAnyCharacters) {
  const std::string names[] = {
      "profil \xce\xa9 caf\xc3\xa9.json",          // Greek, Latin-1, a space
      "\xe6\x97\xa5\xe6\x9c\xac \xe2\x82\xac.json",  // CJK, the euro sign
      "\xf0\x9d\x84\x9e\xf0\x9f\x98\x80.json",      // beyond the BMP: surrogate pairs
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const ProfileFile file(fields_for(gateway_).to_json(), name);
    // An answer to the message shows that the file was found and read, since the server does not
    // start without its profile.
    const Outcome outcome = run_server({"--profile", file.path()}, "{\"id\":1,\"method\":\"x\"}\n");
    EXPECT_EQ(outcome.out, "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(ServerStartUp, EveryFailureEndsWithTheFailureLineBeforeReading) {
  FakeGateway gateway;
  // Refuses whatever is asked. A profile with nothing wrong in it therefore still fails at the
  // exchange, which the row "refused exchange" relies on by changing no field.
  gateway.set_responder([](const Request&) { return Reply::json(403, R"({"error":"denied"})"); });
  // Lives to the end of the test, because the last row needs the port still unused when its server
  // starts.
  const platform::testing::ReservedPort closed;
  const std::string closed_url = testing::loopback_url(closed.port());
  // Starts from a complete, unexpired profile and lets the caller change one thing, so a row has a
  // single reason to fail. The parameter is auto so that lambdas of different types fit.
  const auto with = [&](auto change) {
    ProfileFields fields = fields_for(gateway);
    change(fields);
    return fields.to_json();
  };
  struct Case {
    std::string name;
    std::string profile;  // empty: no file
  };
  const Case cases[] = {
      {"missing file", ""},
      {"not a profile", "[1,2]"},
      {"expired", with([](ProfileFields& f) { f.expires_at_unix_seconds = 1; })},
      {"incomplete", with([](ProfileFields& f) { f.workspace_id = ""; })},
      {"bad address", with([](ProfileFields& f) { f.gateway_url = "http://127.0.0.1:1/"; })},
      {"refused exchange", with([](ProfileFields&) {})},
      {"nothing listening", with([&](ProfileFields& f) { f.gateway_url = closed_url; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFile file(c.profile);
    // The constructor has created a file even for empty contents, so the missing one is a name
    // beside it: profile.json.absent.
    const std::string path = c.profile.empty() ? file.path() + ".absent" : file.path();
    const Outcome outcome =
        run_server({"--profile", path}, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}\n");
    // An initialize request was waiting on the input. The empty output below shows that the server
    // failed before answering it.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, kFailureLine);
  }
}

// A reply that cannot be written ends the server like any failure: the failure
// line and status 1, not a silent end and not death by SIGPIPE.
TEST_F(ServerTest, AFailedWriteEndsWithTheFailureLine) {
  using platform::testing::ChildOutput;
  const struct {
    const char* name;
    ChildOutput output;
  } cases[] = {{"output's reader gone", ChildOutput::reader_closed}, {"output closed", ChildOutput::closed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = gateway_.request_count();
    // The second line would need the gateway. A server that went on after failing to write the
    // first reply would send a listing, and the count below would be too high.
    auto run = platform::testing::run_child(KORVELA_AGENT_MCP_BINARY, {"--profile", profile_.path()},
                                            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}\n"
                                            "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\"}\n",
                                            20s, c.output);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->timed_out);
    EXPECT_EQ(run->exit_status, 1);
    EXPECT_EQ(run->err, kFailureLine);
    // The exchange came before the first reply; the listing after it was never sent.
    EXPECT_EQ(gateway_.request_count(), before + 1);
  }
}

// The server built over a catalog with one broken declaration: start-up stops
// before the command line, the profile or the gateway are looked at.
TEST_F(ServerTest, ABrokenBuiltInDeclarationStopsTheStartUp) {
  // Two valid command lines and an empty one, which would fail by itself: the outcome must not
  // depend on the arguments.
  const std::vector<std::string> command_lines[] = {
      {"--profile", profile_.path()},
      {"--profile", profile_.path(), "--flat-tool-names"},
      {},
  };
  for (const auto& arguments : command_lines) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    auto run = platform::testing::run_child(KORVELA_AGENT_MCP_BROKEN_CATALOG_BINARY, arguments,
                                            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}\n", 20s);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->timed_out);
    EXPECT_EQ(run->exit_status, 1);
    EXPECT_EQ(run->out, "");
    EXPECT_EQ(run->err, kFailureLine);
  }
  // A profile that was read and accepted would have led to an exchange, so no request at all shows
  // that start-up stopped earlier.
  EXPECT_EQ(gateway_.request_count(), 0u);
  // The shipped server starts with the same command line and profile.
  EXPECT_EQ(serve("{\"id\":1,\"method\":\"x\"}\n").status, 0);
}

// The id is put in as JSON text, so a string id must bring its own quotes, while 7 gives "id":7.
// The message is set between quotes without escaping and must not need any.
std::string error_line(std::string_view id, std::string_view code, std::string_view message) {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + std::string(id) + ",\"error\":{\"code\":" +
         std::string(code) + ",\"message\":\"" + std::string(message) + "\"}}\n";
}

// The id is JSON text, as in error_line. The instructions are plain text and go through the JSON
// writer, which quotes and escapes them. The server's name and version are spelt out, so changing
// either in the server means changing it here.
std::string initialize_line(std::string_view id, std::string_view version) {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + std::string(id) + ",\"result\":{\"protocolVersion\":\"" +
         std::string(version) +
         "\",\"capabilities\":{\"tools\":{}},\"serverInfo\":{\"name\":\"korvela-agent-mcp\","
         "\"version\":\"0.1.0\"},\"instructions\":" +
         platform::json::write_string(testing::expected_instructions()) + "}}\n";
}

TEST_F(ServerTest, AnswersEachLineAsTheDispatchRulesSay) {
  struct Case {
    std::string name;
    std::string input;
    std::string output;
  };
  // The id is null because none can be taken from a line that does not parse.
  const std::string parse_error = error_line("null", "-32700", "Parse error");
  // Blank lines get no reply, Unicode white space included. Lines that are not UTF-8 or not JSON
  // get a parse error, and so does a leading byte order mark. Messages that are no object or have
  // no id get no reply, but an id of null counts as an id. A missing or non-string method is an
  // invalid request. Ids keep their number spelling, as 1.50 and 1E+2, while an object id loses
  // its white space. initialize answers 2025-11-25 when asked for it, otherwise 2025-06-18.
  const Case cases[] = {
      {"empty line", "\n", ""},
      {"spaces and tabs", " \t \n", ""},
      {"carriage return only", "\r\n", ""},
      {"Unicode white space only", "\xe2\x80\x83\xc2\xa0\n", ""},
      {"byte order mark", "\xef\xbb\xbf{\"id\":1,\"method\":\"initialize\"}\n", parse_error},
      {"invalid UTF-8", "\xff\xfe{\"id\":1}\n", parse_error},
      {"invalid UTF-8 inside a string", "{\"id\":\"\xc0\xaf\",\"method\":\"x\"}\n", parse_error},
      {"not JSON", "hello\n", parse_error},
      {"trailing text", "{\"id\":1,\"method\":\"x\"} {}\n", parse_error},
      {"notification", "{\"jsonrpc\":\"2.0\",\"method\":\"tools/list\"}\n", ""},
      {"empty array", "[]\n", ""},
      {"batch", "[{\"id\":1,\"method\":\"initialize\"}]\n", ""},
      {"number", "5\n", ""},
      {"string", "\"initialize\"\n", ""},
      {"empty object", "{}\n", ""},
      {"id without method", "{\"id\":7}\n", error_line("7", "-32600", "Invalid Request")},
      {"numeric method", "{\"id\":\"a\",\"method\":5}\n", error_line("\"a\"", "-32600", "Invalid Request")},
      {"null method", "{\"method\":null,\"id\":true}\n", error_line("true", "-32600", "Invalid Request")},
      {"unknown method", "{\"id\":\"s\",\"method\":\"resources/list\"}\n",
       error_line("\"s\"", "-32601", "Method not found")},
      {"letter case differs", "{\"id\":1,\"method\":\"Initialize\"}\n",
       error_line("1", "-32601", "Method not found")},
      {"trailing space in the method", "{\"id\":1,\"method\":\"tools/list \"}\n",
       error_line("1", "-32601", "Method not found")},
      {"id written 1.50", "{\"id\":1.50,\"method\":\"x\"}\n", error_line("1.50", "-32601", "Method not found")},
      {"id 1E+2", "{\"id\":1E+2,\"method\":\"x\"}\n", error_line("1E+2", "-32601", "Method not found")},
      {"null id", "{\"id\":null,\"method\":\"x\"}\n", error_line("null", "-32601", "Method not found")},
      {"object id", "{\"id\":{\"b\":[1, 2],\"a\":\"\\u00e9\"},\"method\":\"x\"}\n",
       error_line("{\"b\":[1,2],\"a\":\"\xc3\xa9\"}", "-32601", "Method not found")},
      {"line feed in the id stays escaped", "{\"id\":\"a\\nb\",\"method\":\"x\"}\n",
       error_line("\"a\\nb\"", "-32601", "Method not found")},
      {"carriage return before the line feed", "{\"id\":2,\"method\":\"x\"}\r\n",
       error_line("2", "-32601", "Method not found")},
      {"white space around the message", " \t{\"id\":3,\"method\":\"x\"} \n",
       error_line("3", "-32601", "Method not found")},
      {"last line without line feed", "{\"id\":4,\"method\":\"x\"}", error_line("4", "-32601", "Method not found")},
      {"asks for 2025-11-25",
       "{\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-11-25\"}}\n",
       initialize_line("1", "2025-11-25")},
      {"asks for 2025-06-18",
       "{\"jsonrpc\":\"1.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-06-18\"}}\n",
       initialize_line("1", "2025-06-18")},
      {"asks for an older version",
       "{\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2024-11-05\"}}\n",
       initialize_line("1", "2025-06-18")},
      {"version not a string",
       "{\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":20251125}}\n",
       initialize_line("1", "2025-06-18")},
      {"params not an object", "{\"id\":[],\"method\":\"initialize\",\"params\":\"2025-11-25\"}\n",
       initialize_line("[]", "2025-06-18")},
      {"no params", "{\"method\":\"initialize\",\"id\":0}\n", initialize_line("0", "2025-06-18")},
      // Standard input is binary on Windows too: 0x1A neither ends the input nor
      // the line, and every reply ends with a line feed alone.
      {"raw 0x1A in a line", "{\"id\":1,\"method\":\"x\x1a\"}\n\x1a\n{\"id\":2,\"method\":\"x\"}\r\n",
       parse_error + parse_error + error_line("2", "-32601", "Method not found")},
      {"ping", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n",
       "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}\n"},
      {"ping with params and a string id",
       "{\"jsonrpc\":\"2.0\",\"id\":\"p-1\",\"method\":\"ping\",\"params\":{\"a\":[1]}}\n",
       "{\"jsonrpc\":\"2.0\",\"id\":\"p-1\",\"result\":{}}\n"},
      {"ping with params that are no object", "{\"id\":null,\"method\":\"ping\",\"params\":7}\n",
       "{\"jsonrpc\":\"2.0\",\"id\":null,\"result\":{}}\n"},
      {"ping notification", "{\"jsonrpc\":\"2.0\",\"method\":\"ping\"}\n", ""},
      {"ping in another letter case", "{\"id\":1,\"method\":\"PING\"}\n",
       error_line("1", "-32601", "Method not found")},
      {"several lines in order",
       "{\"id\":1,\"method\":\"x\"}\n\n{\"id\":2}\n{\"method\":\"x\"}\nnope\n{\"id\":3,\"method\":\"initialize\"}\n",
       error_line("1", "-32601", "Method not found") + error_line("2", "-32600", "Invalid Request") +
           parse_error + initialize_line("3", "2025-06-18")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new server, so its replies depend on its own input alone. Lines that cannot
    // be read do not end the server: it stops with status 0 once the input is used up.
    const Outcome outcome = serve(c.input);
    EXPECT_EQ(outcome.out, c.output);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
  }
  // The rows that mention tools/list are a notification and a method with a trailing space.
  // Neither may reach the gateway as a listing.
  EXPECT_EQ(list_requests(), 0u);
}

TEST_F(ServerTest, MarksTheToolsToLoadAtOnce) {
  // The entries try the edges of the marking: a name that goes on for one character after a marked
  // one, a bare string in place of an object, a name that is a number, and objects with no name.
  answer_list_with(Reply::json(200, R"({"tools":[
      {"name":"korvela.count_rows","_meta":{"other":1},"description":"d"},
      {"description":"no name"},
      {"name":"korvela.list_tables"},
      {"name":"korvela.count_rows2"},
      {"name":"korvela.table_profile","inputSchema":{}},
      "korvela.table_window",
      {"name":7},
      {}],"nextCursor":"c"})"));
  const Outcome outcome =
      serve("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"tools/list\",\"params\":{\"cursor\":\"c\"}}\n");
  const std::string marker = R"("_meta":{"anthropic/alwaysLoad":true})";
  // An _meta that is already there is replaced where it stands, so {"other":1} is gone and the
  // description still follows it. Without one, the marker is added at the end of the tool. The
  // remaining entries and nextCursor pass through as they came.
  EXPECT_EQ(outcome.out,
            R"({"jsonrpc":"2.0","id":9,"result":{"tools":[)"
            R"({"name":"korvela.count_rows",)" + marker + R"(,"description":"d"},)"
            R"({"description":"no name"},)"
            R"({"name":"korvela.list_tables",)" + marker + "},"
            R"({"name":"korvela.count_rows2"},)"
            R"({"name":"korvela.table_profile","inputSchema":{},)" + marker + "},"
            R"("korvela.table_window",{"name":7},{}],"nextCursor":"c"}})" "\n");
  const auto requests = gateway_.requests();
  // Request 0 is the exchange at start-up and request 1 the listing.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path(), "/v1/agent-tools/list");
  // The token comes from the reply to the exchange; the one in the profile file is empty.
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer issued-token");
  // The cursor in the params is not handed on: the gateway gets an empty object.
  EXPECT_EQ(requests[1].body(), "{}");
}

TEST_F(ServerTest, PassesListingsWithoutAToolsArrayUnchanged) {
  // Marking needs an object whose tools member is an array. With an object in that place, an array
  // at the top or a plain string, the body is copied, and korvela.count_rows stays unmarked.
  const std::string bodies[] = {R"({"tools":{"name":"korvela.count_rows"}})", R"([{"name":"korvela.count_rows"}])",
                                R"("text")", ""};
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    answer_list_with(Reply::json(200, body));
    const Outcome outcome = serve("{\"id\":1,\"method\":\"tools/list\"}\n");
    // An empty body from the gateway becomes an empty object in the result.
    EXPECT_EQ(outcome.out, "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":" + (body.empty() ? "{}" : body) + "}\n");
  }
}

TEST_F(ServerTest, AnswersAFailedListingWithAGatewayError) {
  // A listing needs status 200: the 201 row has a good body and fails all the same. The 401 leads
  // to an exchange, but that yields issued-token again, so the 401 stands. The reset is met a
  // second time when the client sends once more, as the responder gives the same reply to each
  // listing.
  const Reply replies[] = {
      Reply::json(500, R"({"error":"internal","message":"database down"})"),
      Reply::json(401, R"({"error":"unauthorized"})"),
      Reply::json(201, R"({"tools":[]})"),
      Reply::raw("HTTP/1.1 200 OK\r\n\r\n{"),
      Reply::reset(),
  };
  for (const Reply& reply : replies) {
    SCOPED_TRACE(reply.bytes);
    answer_list_with(reply);
    const Outcome outcome = serve("{\"id\":\"l\",\"method\":\"tools/list\"}\n{\"id\":2,\"method\":\"x\"}\n");
    // The gateway's status and message, such as "database down", do not appear in the reply. The
    // second line is still answered, so a failed listing does not end the server.
    EXPECT_EQ(outcome.out, error_line("\"l\"", "-32000", "Gateway error") +
                               error_line("2", "-32601", "Method not found"));
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST_F(ServerTest, ShowsFlatNamesAndDropsWhatCannotBeNamed) {
  // Replacing dots by underscores turns korvela.count_rows into korvela_count_rows, the name that
  // the third entry already has. The earlier entry keeps it and the later one is dropped. Entries
  // without a string name are dropped too, whereas a listing without flat names lets them through.
  answer_list_with(Reply::json(200, R"({"tools":[
      {"description":"first","name":"korvela.count_rows"},
      {"name":"korvela.integration.list_providers"},
      {"name":"korvela_count_rows","description":"shadowed"},
      "bare",
      {"name":null},
      {},
      {"name":"plain"}]})"));
  // The second line shows that a parse error is answered the same way with flat names on.
  const Outcome outcome = serve("{\"id\":1,\"method\":\"tools/list\"}\nnot json\n", true);
  EXPECT_EQ(outcome.out,
            R"({"jsonrpc":"2.0","id":1,"result":{"tools":[)"
            R"({"description":"first","name":"korvela_count_rows","_meta":{"anthropic/alwaysLoad":true}},)"
            R"({"name":"korvela_integration_list_providers","_meta":{"anthropic/alwaysLoad":true}},)"
            R"({"name":"plain"}]}})" "\n" +
                error_line("null", "-32700", "Parse error"));
  EXPECT_EQ(outcome.status, 0);
}

// Flat names go back to the dotted names of the last listing before the call is
// made; a name that was never listed reaches the gateway as sent.
TEST_F(ServerTest, MapsListedFlatNamesBackInCalls) {
  // Replaces the fixture's responder. Calls outside the health path get the same 400, so
  // differences between the failed replies come from how the server treats the name and not from
  // the gateway.
  gateway_.set_responder([](const Request& request) {
    const std::string path = request.path();
    if (path == "/v1/agent-tools/exchange") return Reply::json(200, R"({"bearer_token":"issued-token"})");
    if (path == "/v1/agent-tools/list") {
      return Reply::json(200,
                         R"({"tools":[{"name":"korvela.count_rows"},{"name":"korvela.health"},{"name":"plain"}]})");
    }
    if (path == "/v1/agent-tools/health") return Reply::json(200, R"({"status":"ok"})");
    return Reply::json(400, R"({"error":"bad"})");
  });
  // call(7, "plain") gives
  // {"id":7,"method":"tools/call","params":{"name":"plain","arguments":{"q":1}}} and a line feed.
  const auto call = [](int id, std::string_view name) {
    return "{\"id\":" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
           std::string(name) + R"(","arguments":{"q":1}}})" "\n";
  };
  // The same two flat names are called before the listing, as 1 and 2, and after it, as 4 and 5.
  // Call 6 uses the dotted name, call 7 a name without dots, and call 8 a flat name that the
  // listing does not have.
  const std::string input = call(1, "korvela_count_rows") + call(2, "korvela_health") +
                            "{\"id\":3,\"method\":\"tools/list\"}\n" + call(4, "korvela_count_rows") +
                            call(5, "korvela_health") + call(6, "korvela.count_rows") + call(7, "plain") +
                            call(8, "korvela_get_rows");
  // One process must take the whole input, because the server learns the names from the listing
  // and keeps them for the calls that follow.
  const Outcome outcome = serve(input, true);

  // Left without its closing brace, so that the result can be finished below with or without the
  // structured content.
  const std::string failed =
      R"({"content":[{"type":"text","text":"Korvela tool failed (400): {\"error\":\"bad\"}"}],"isError":true)";
  const auto reply = [](int id, const std::string& result) {
    return "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"result\":" + result + "}\n";
  };
  const std::string with_body = failed + R"(,"structuredContent":{"error":"bad"}})";
  const std::string without_body = failed + "}";
  // The health reply appears twice: as text, with its quotes escaped, and as structured content.
  const std::string healthy =
      R"({"content":[{"type":"text","text":"{\"status\":\"ok\"}"}],"structuredContent":{"status":"ok"}})";
  const std::string listing =
      R"({"tools":[{"name":"korvela_count_rows","_meta":{"anthropic/alwaysLoad":true}},)"
      R"({"name":"korvela_health"},{"name":"plain"}]})";
  // Before the listing the flat names are tools of their own; after it the
  // count_rows failure comes without structured content and health has its path.
  EXPECT_EQ(outcome.out, reply(1, with_body) + reply(2, with_body) + reply(3, listing) + reply(4, without_body) +
                             reply(5, healthy) + reply(6, without_body) + reply(7, with_body) +
                             reply(8, with_body));
  EXPECT_EQ(outcome.status, 0);

  struct Sent {
    std::string path;
    std::string body;
  };
  const std::string call_path = "/v1/agent-tools/call";
  // The arguments are expected unchanged, whatever happens to the name.
  const auto called = [&](std::string_view name) {
    return Sent{call_path, R"({"name":")" + std::string(name) + R"(","arguments":{"q":1}})"};
  };
  // These follow the order of the input lines. Calls 4 and 6 arrive alike, since the flat name has
  // been turned back into the dotted one. Call 5 goes to the health path with an empty object,
  // without its arguments. Call 8 keeps its underscores.
  const std::vector<Sent> expected = {
      called("korvela_count_rows"),
      called("korvela_health"),
      {"/v1/agent-tools/list", "{}"},
      called("korvela.count_rows"),
      {"/v1/agent-tools/health", "{}"},
      called("korvela.count_rows"),
      called("plain"),
      called("korvela_get_rows"),
  };
  const std::vector<Request> requests = gateway_.requests();
  // The extra request is the exchange, which comes first, so expected[i] is compared with
  // requests[i + 1]. An ASSERT, because the loop would otherwise read past a shorter list.
  ASSERT_EQ(requests.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i + 1].path(), expected[i].path);
    EXPECT_EQ(requests[i + 1].body(), expected[i].body);
  }
}

}  // namespace
}  // namespace korvela::agent

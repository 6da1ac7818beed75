// The named operations of dispatch and flat names, called in the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvela-agent-mcp/src/lib/dispatch.h"
#include "korvela-agent-mcp/src/lib/flat_tool_names.h"
#include "korvela-agent-mcp/src/lib/jsonrpc.h"
#include "korvela-agent-mcp/src/lib/server_identity.h"
#include "korvela-agent-mcp/src/lib/serve.h"
#include "korvela-agent-mcp/tests/embedded/expected_instructions.h"
#include "korvela-agent-mcp/testing/fake_clock.h"
#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/printers.h"
#include "korvela-agent-mcp/tests/test_json.h"
#include "platform/json/pointer.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using testing::FakeClock;
using testing::FakeGateway;
using testing::Reply;

TEST(Instructions, AreTheFixedTwelveLines) {
  const std::string_view text = instructions_text();
  EXPECT_EQ(text, testing::expected_instructions());
  EXPECT_EQ(text.size(), 1986u);
  // Eleven breaks for twelve lines: the last line has none at its end.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
}

// Compared as written text, because the order of members is part of what is expected. The first
// case also shows that an array given as id comes back as it was.
TEST(JsonRpcReplies, KeepTheirMemberOrder) {
  EXPECT_EQ(json::write_compact(build_error_reply(parse("[1]"), -32600, "Invalid Request")),
            R"({"jsonrpc":"2.0","id":[1],"error":{"code":-32600,"message":"Invalid Request"}})");
  // The error's own text must stay out of the reply, which tells the client only "Gateway error".
  EXPECT_EQ(json::write_compact(build_gateway_error_reply(
                "x", AgentError::io(IoErrorKind::connection_refused, "secret detail"))),
            R"({"jsonrpc":"2.0","id":"x","error":{"code":-32000,"message":"Gateway error"}})");
  EXPECT_EQ(json::write_compact(JsonRpcReply::success(2, json::Object{}).message),
            R"({"jsonrpc":"2.0","id":2,"result":{}})");
  EXPECT_EQ(make_text_type(), json::Value("text"));
}

TEST(CommandLine, NamesTheProfilePath) {
  EXPECT_EQ(*parse_command_line({"--profile", "a b"}), "a b");
  // An empty value is accepted as the path; a flag with no value after it is the error below.
  EXPECT_EQ(*parse_command_line({"--profile", ""}), "");
  EXPECT_EQ(parse_command_line({"--profile"}).error(),
            AgentError::io(IoErrorKind::invalid_input, "invalid args"));
}

// One map is filled by the cases in turn, so their order counts: the second element flattens to
// the name the first has already taken, so it is dropped and the first entry stays.
TEST(FlatToolNames, RenamesRecordsAndDrops) {
  FlatToolNames names;
  struct Case {
    std::string element;
    bool kept;
    std::string after;
  };
  // Each dot becomes an underscore, so ".." turns into "__". Names without dots, even the empty
  // one, are kept as they are, while elements with no text under name are dropped.
  const Case cases[] = {
      {R"({"a":1,"name":"korvela.integration.list_providers","z":2})", true,
       R"({"a":1,"name":"korvela_integration_list_providers","z":2})"},
      {R"({"name":"korvela_integration.list_providers"})", false, ""},
      {R"({"name":"plain"})", true, R"({"name":"plain"})"},
      {R"({"name":""})", true, R"({"name":""})"},
      {R"({"name":".."})", true, R"({"name":"__"})"},
      {R"({"name":1})", false, ""},
      {R"({"title":"x"})", false, ""},
      {"{}", false, ""},
      {R"(["korvela.count_rows"])", false, ""},
      {R"("korvela.count_rows")", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    json::Value element = parse(c.element);
    EXPECT_EQ(flatten_tool_name(names, element), c.kept);
    if (c.kept) {
      EXPECT_EQ(json::write_compact(element), c.after);
    }
  }
  // Keys are the flat names, values the originals; the dropped elements leave no entry.
  EXPECT_EQ(names, (FlatToolNames{{"korvela_integration_list_providers", "korvela.integration.list_providers"},
                                  {"plain", "plain"},
                                  {"", ""},
                                  {"__", ".."}}));
}

// The name is looked up in the map, not turned back by a rule: korvela_health is not listed and so
// stays as it is. A name that is not a text, or that stands outside params, is left alone too.
TEST(FlatToolNames, MapsListedNamesBackOnly) {
  const FlatToolNames names{{"korvela_count_rows", "korvela.count_rows"}};
  struct Case {
    std::string message;
    std::string after;
  };
  const Case cases[] = {
      {R"({"method":"tools/call","params":{"name":"korvela_count_rows","arguments":{}}})",
       R"({"method":"tools/call","params":{"name":"korvela.count_rows","arguments":{}}})"},
      {R"({"params":{"name":"korvela.count_rows"}})", R"({"params":{"name":"korvela.count_rows"}})"},
      {R"({"params":{"name":"korvela_health"}})", R"({"params":{"name":"korvela_health"}})"},
      {R"({"params":{"name":["korvela_count_rows"]}})", R"({"params":{"name":["korvela_count_rows"]}})"},
      {R"({"params":"korvela_count_rows"})", R"({"params":"korvela_count_rows"})"},
      {R"({"name":"korvela_count_rows"})", R"({"name":"korvela_count_rows"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    json::Value message = parse(c.message);
    map_tool_name_back(message, names);
    EXPECT_EQ(json::write_compact(message), c.after);
  }
}

AgentConnectionProfile profile_at(const FakeGateway& gateway) {
  AgentConnectionProfile profile;
  profile.gateway_url = gateway.url();
  profile.bearer_token = SecretString("token");
  profile.session_id = "session";
  return profile;
}

// Four listings share one map, and only a successful answer with a tools array may replace it.
TEST(FlatToolNames, KeepsTheMapOfTheLastListingThatCarriedTools) {
  FakeGateway gateway;
  const AgentConnectionProfile profile = profile_at(gateway);
  FlatToolNames names;
  const std::string list = R"({"id":1,"method":"tools/list"})";
  const FlatToolNames first{{"korvela_count_rows", "korvela.count_rows"}, {"a_b", "a.b"}};

  gateway.push(Reply::json(200, R"({"tools":[{"name":"korvela.count_rows"},{"name":"a.b"}]})"));
  EXPECT_EQ(handle_message_flat(profile, list, names).kind, JsonRpcReply::Kind::success);
  EXPECT_EQ(names, first);

  // The body has an empty tools array, which would clear the map if the failed status did not
  // count.
  gateway.push(Reply::json(500, R"({"tools":[]})"));
  EXPECT_EQ(handle_message_flat(profile, list, names).kind, JsonRpcReply::Kind::error);
  EXPECT_EQ(names, first);

  // With no tools member the result passes through as it came, and the map stays.
  gateway.push(Reply::json(200, R"({"items":[]})"));
  const JsonRpcReply untouched = handle_message_flat(profile, list, names);
  EXPECT_EQ(json::write_compact(untouched.message), R"({"jsonrpc":"2.0","id":1,"result":{"items":[]}})");
  EXPECT_EQ(names, first);

  // An empty array still counts as a listing, so the old names go.
  gateway.push(Reply::json(200, R"({"tools":[]})"));
  EXPECT_EQ(handle_message_flat(profile, list, names).kind, JsonRpcReply::Kind::success);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(gateway.request_count(), 4u);
}

// Flat names must change nothing for broken JSON, wrong shapes, initialize, ping or a tools/list
// without an id. The expected reply comes from handle_line on the same line, so the test needs no
// copies of the reply texts.
TEST(FlatToolNames, OtherMessagesAreHandledAsWithoutFlatNames) {
  FakeGateway gateway;
  const AgentConnectionProfile profile = profile_at(gateway);
  FlatToolNames names{{"x_y", "x.y"}};
  const std::string lines[] = {"nope", "{}", "[]", R"({"id":1})", R"({"id":1,"method":3})",
                               R"({"id":1,"method":"initialize"})", R"({"method":"tools/list"})",
                               R"({"id":1,"method":"ping"})"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const JsonRpcReply flat = handle_message_flat(profile, line, names);
    const JsonRpcReply plain = handle_line(profile, line);
    EXPECT_EQ(flat.kind, plain.kind);
    EXPECT_EQ(flat.message, plain.message);
  }
  // Covers both calls for each line: none of them may reach the gateway, which has no reply
  // queued.
  EXPECT_EQ(gateway.request_count(), 0u);
  // Even the tools/list without an id leaves the map as it was.
  EXPECT_EQ(names, (FlatToolNames{{"x_y", "x.y"}}));
}

// The pause before the second try after a reset is slept on the clock the caller
// passed, on every path from a line to the gateway.
TEST(Dispatch, GatewayPausesSleepOnTheCallersClock) {
  using Handle = std::function<JsonRpcReply(const AgentConnectionProfile&, std::string_view, FakeClock&)>;
  const Handle plain = [](const AgentConnectionProfile& p, std::string_view line, FakeClock& clock) {
    return handle_line(p, line, clock);
  };
  const Handle flat = [](const AgentConnectionProfile& p, std::string_view line, FakeClock& clock) {
    // The tools/call case needs this entry to get korvela.health back from the name in its line.
    FlatToolNames names{{"korvela_health", "korvela.health"}};
    return handle_message_flat(p, line, names, clock);
  };
  struct Case {
    std::string_view line;
    const Handle* handle;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", &plain},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", &flat},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvela.health"}})", &plain},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvela_health"}})", &flat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeGateway gateway;
    gateway.push(Reply::reset());
    // Serves both methods: an empty listing for tools/list, an ordinary object body for
    // tools/call.
    gateway.push(Reply::json(200, R"({"tools":[]})"));
    FakeClock clock;
    const JsonRpcReply reply = (*c.handle)(profile_at(gateway), c.line, clock);
    EXPECT_EQ(reply.kind, JsonRpcReply::Kind::success);
    EXPECT_EQ(gateway.request_count(), 2u);
    // A pause slept on another clock would leave this list empty.
    EXPECT_EQ(clock.sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
  }
}

// A reply nests the gateway's body one or two levels down; it must still read
// back within the reader's nesting limit, or a client with that limit loses it.
TEST(Dispatch, RepliesStayReadableWhateverTheAnswersNesting) {
  // A depth of 2 gives {"a":{"a":1}}.
  const auto nested_objects = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "1" + std::string(depth, '}');
  };
  // A listing's body sits directly under result, one level down: 126 levels come to 127 in the
  // reply and pass, while 127 would come to 128 and must end in an error. A tool call has to
  // succeed even at 128, where the body alone is as deep as the listing reply that is refused.
  struct Case {
    std::string_view line;
    std::size_t depth;
    JsonRpcReply::Kind kind;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", 126, JsonRpcReply::Kind::success},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", 127, JsonRpcReply::Kind::error},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvela.get_rows"}})", 126,
       JsonRpcReply::Kind::success},
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvela.get_rows"}})", 128,
       JsonRpcReply::Kind::success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.depth));
    FakeGateway gateway;
    gateway.push(Reply::json(200, nested_objects(c.depth)));
    FakeClock clock;
    const JsonRpcReply reply = handle_line(profile_at(gateway), c.line, clock);
    EXPECT_EQ(reply.kind, c.kind);
    // Error replies are read back too, so that the client gets a line it can parse whatever the
    // outcome.
    auto reread = json::parse(json::write_compact(reply.message));
    ASSERT_TRUE(reread) << reread.error().message;
    EXPECT_EQ(*reread, reply.message);
  }
}

// A tools/call reply copies the body's text that the call wrote to measure it,
// wherever the result holds the body; written whole, it is the same line.
TEST(Dispatch, ToolRepliesCopyTheBodyTextTheyMeasured) {
  // A 5000-digit number and several escapes make the text long and sensitive to how strings are
  // written.
  const std::string large = R"({"rows":[)" + std::string(5000, '7') + R"(],"note":"caf\u00e9 \"q\"\n"})";
  // The pointer gives the body's place in the reply: structuredContent for an ordinary object,
  // result itself when the body already has content and isError. The arrays and the failed health
  // call have none, so their replies must carry no copied text. The 404 still keeps its body under
  // structuredContent, so a failure status alone does not rule out a copy.
  struct Case {
    std::string_view name;
    Reply answer;
    std::optional<std::string_view> pointer;
  } cases[] = {
      {"korvela.get_rows", Reply::json(200, R"({"rows":[1,2],"s":"a\tb"})"), "/result/structuredContent"},
      {"korvela.get_rows", Reply::json(200, large), "/result/structuredContent"},
      {"korvela.get_rows", Reply::json(200, R"({"content":[],"isError":true})"), "/result"},
      {"korvela.get_rows", Reply::json(200, "[1,2]"), std::nullopt},
      {"korvela.get_rows", Reply::json(404, R"({"error":"missing"})"), "/result/structuredContent"},
      {"korvela.health", Reply::json(503, R"({"error":"down"})"), std::nullopt},
      {"korvela.get_rows", Reply::json(200, "[" + std::string(60000, '1') + "]"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.pointer.value_or("-")));
    FakeGateway gateway;
    gateway.push(c.answer);
    FakeClock clock;
    const std::string line =
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":")" + std::string(c.name) + R"("}})";
    const JsonRpcReply reply = handle_line(profile_at(gateway), line, clock);
    // The 404 and 503 answers belong here too: a failed tool call is reported inside a result, not
    // as a JSON-RPC error.
    ASSERT_EQ(reply.kind, JsonRpcReply::Kind::success);
    ASSERT_EQ(reply.written_part.has_value(), c.pointer.has_value());
    if (c.pointer) {
      EXPECT_EQ(reply.written_part->pointer, *c.pointer);
      const json::Value* body = json::resolve_pointer(reply.message, *c.pointer);
      ASSERT_NE(body, nullptr);
      // The copy has to equal what the writer makes of the value in the reply, which need not be
      // the bytes the gateway sent.
      EXPECT_EQ(reply.written_part->text, json::write_compact(*body));
    }
    // Holds for replies without a copied part as well: using the copy must not change a byte of
    // the line.
    EXPECT_EQ(write_reply(reply), json::write_compact(reply.message));
  }
}

}  // namespace
}  // namespace korvela::agent

// A soak of the real program: thousands of lines of every kind against a gateway
// that misbehaves at random (with a fixed seed). Every message with an id gets
// exactly one reply, in order, with that id; the program ends with status 0; and
// its peak memory does not grow with the number of lines.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/profile_file.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/testing/child_process.h"

namespace korvela::agent {
namespace {

namespace json = platform::json;
using namespace std::chrono_literals;
using testing::FakeGateway;
using testing::ProfileFields;
using testing::ProfileFile;
using testing::Reply;
using testing::Request;

// Only the raw engine: its sequence is fixed by the standard, unlike distributions'.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  // Taking the remainder keeps the result in 0 to n - 1, so n must not be zero. With n = 3, an
  // engine value of 10 gives 1.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }

 private:
  std::mt19937 engine_;
};

// Names the same four tools that make_script calls, so the listing and the calls have to change
// together.
constexpr std::string_view kTools = R"({"tools":[{"name":"korvela.count_rows","inputSchema":{"type":"object"}},)"
                                    R"({"name":"korvela.table_window"},{"name":"korvela.health"},)"
                                    R"({"name":"korvela.insert_rows"}]})";
constexpr std::string_view kRows = R"({"table":"Leads","rows":[{"name":"Ada","n":1},{"name":"Ben","n":2}]})";

// Exchanges every bootstrap code for a new token; every other request is answered
// well, or slowly, or with a reset, a close, a 401, or garbage.
Reply misbehave(Dice& dice, unsigned& issued, const Request& request) {
  const std::string path = request.path();
  // Returns before any roll, so an exchange neither fails nor uses up a draw. The counter goes up
  // before it is read, which makes the first token token-1.
  if (path == "/v1/agent-tools/exchange") {
    return Reply::json(200, R"({"bearer_token":"token-)" + std::to_string(++issued) + "\"}");
  }
  // A single roll picks the outcome and the limits below are cumulative: 0 to 3 resets, 4 to 7
  // closes, 8 to 11 gives the 401. Changing one limit also changes the share of the next outcome.
  const std::uint32_t roll = dice.below(100);
  if (roll < 4) return Reply::reset();
  if (roll < 8) return Reply::close();
  if (roll < 12) return Reply::json(401, R"({"error":"unauthorized"})");
  // The head is complete, but the JSON body stops inside the rows array.
  if (roll < 14) return Reply::raw("HTTP/1.1 200 OK\r\n\r\n{\"rows\":[");
  if (roll < 16) return Reply::raw("garbage without a head");
  // The body is a quoted string holding the byte 0xFF, which never occurs in valid UTF-8.
  if (roll < 17) return Reply::raw("HTTP/1.1 200 OK\r\n\r\n\"\xff\"");
  // Sleeps 1 to 20 ms and does not return, so the same roll goes on to choose the answer. A roll
  // of 20 gives a slow tool list on the list path and a slow 500 on other paths.
  if (roll < 22) std::this_thread::sleep_for(std::chrono::milliseconds(1 + dice.below(20)));
  if (path == "/v1/agent-tools/list") return Reply::json(200, kTools);
  if (roll < 26) return Reply::json(500, R"({"error":"boom"})");
  return Reply::json(200, kRows);
}

struct Script {
  std::string input;
  // The id each reply must carry, in order; null for lines that are not JSON.
  std::vector<json::Value> ids;
};

json::Value next_id(Dice& dice, std::size_t line) {
  switch (dice.below(3)) {
    case 0: return json::Value(static_cast<std::uint64_t>(line));
    case 1: return json::Value("req-" + std::to_string(line));
    default: return json::Value(-static_cast<std::int64_t>(line) - 1);
  }
}

// Completes an object that the caller's head left open: the last two braces close params and then
// the message. The arguments are pasted in unescaped, so they must already be JSON text.
std::string call(std::string_view tool, std::string_view arguments) {
  return R"(,"method":"tools/call","params":{"name":")" + std::string(tool) + R"(","arguments":)" +
         std::string(arguments) + "}}";
}

Script make_script(std::size_t lines, std::uint32_t seed) {
  Dice dice(seed);
  Script script;
  for (std::size_t i = 0; i < lines; ++i) {
    // Drawn for every line, even one that will carry no id. Since the draws depend only on the
    // seed and the position, a longer script with the same seed begins with exactly the lines of a
    // shorter one.
    const json::Value id = next_id(dice, i);
    const std::string head = R"({"jsonrpc":"2.0","id":)" + json::write_compact(id);
    std::string line;
    bool answered = true;
    switch (dice.below(12)) {
      case 0: line = head + R"(,"method":"tools/list"})"; break;
      case 1: line = head + R"(,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})"; break;
      case 2: line = head + call("korvela.count_rows", R"({"table":"Leads"})"); break;
      case 3: line = head + call("korvela.table_window", R"({"table":"Leads","page_size":2})"); break;
      case 4: line = head + call("korvela.health", "{}"); break;
      case 5: line = head + call("korvela.insert_rows", R"({"table":"Leads","rows":[{"name":"Cy"}]})"); break;
      case 6: line = head + R"(,"method":"tools/call"})"; break;
      case 7: line = head + R"(,"method":"resources/list"})"; break;
      case 8:
        // A notification has no id, so no reply is expected and nothing is added to ids.
        line = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";
        answered = false;
        break;
      case 9:
        line = dice.below(2) ? "  \t" : "[1,2]";
        answered = false;
        break;
      case 10:
        // Either JSON cut off after a key or a broken UTF-8 sequence. The expected id is null even
        // though the first text contains an id of 1, and clearing answered stops the drawn id from
        // being added as a second entry.
        line = dice.below(2) ? R"({"jsonrpc":"2.0","id":1,"method":)" : "\xc3\x28 not UTF-8";
        script.ids.emplace_back();
        answered = false;
        break;
      // Has an id but no method, and still counts as a message that must be answered.
      default: line = head + "}"; break;
    }
    if (answered) script.ids.push_back(id);
    script.input += line;
    script.input += '\n';
  }
  return script;
}

struct Soak {
  platform::testing::ChildOutcome outcome;
  std::vector<json::Value> ids;
};

Soak soak(std::size_t lines) {
  FakeGateway gateway;
  Dice dice(20260101);
  unsigned issued = 0;
  gateway.set_responder([&](const Request& request) { return misbehave(dice, issued, request); });
  ProfileFields fields;
  fields.gateway_url = gateway.url();
  const ProfileFile profile(fields);

  Soak result;
  // The script has its own generator and seed, so the gateway's draws cannot alter which lines are
  // sent.
  const Script script = make_script(lines, 7);
  result.ids = script.ids;
  auto run = platform::testing::run_child(KORVELA_AGENT_MCP_BINARY, {"--profile", profile.path()},
                                          script.input, 300s);
  // An ASSERT would not compile here, because it returns without a value. After a failed run the
  // outcome keeps its defaults and check_replies still runs on it.
  EXPECT_TRUE(run);
  if (run) result.outcome = std::move(*run);
  return result;
}

void check_replies(const Soak& s) {
  EXPECT_FALSE(s.outcome.timed_out);
  EXPECT_EQ(s.outcome.exit_status, 0) << s.outcome.err;
  EXPECT_EQ(s.outcome.err, "");
  std::size_t at = 0;
  std::size_t reply = 0;
  const std::string& out = s.outcome.out;
  for (; at < out.size(); ++reply) {
    const std::size_t end = out.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the last reply has no line end";
    const std::string_view line = std::string_view(out).substr(at, end - at);
    at = end + 1;
    // Must come before ids is indexed below, as a surplus reply would read past its end.
    ASSERT_LT(reply, s.ids.size()) << "a reply too many: " << line;
    SCOPED_TRACE(line);
    auto message = json::parse(line);
    ASSERT_TRUE(message) << message.error().message;
    ASSERT_NE(message->get("id"), nullptr);
    // Comparing the written form tells the number 5 from the string "5".
    EXPECT_EQ(json::write_compact(*message->get("id")), json::write_compact(s.ids[reply])) << "reply " << reply;
    // Passes when exactly one of result and error is present, and fails on both or neither.
    EXPECT_NE(message->get("result") != nullptr, message->get("error") != nullptr);
  }
  // Catches missing replies, which the loop cannot notice; empty output ends here with a count of
  // 0.
  EXPECT_EQ(reply, s.ids.size());
}

TEST(Soak, EveryRequestGetsOneReplyInOrderAndMemoryStaysFlat) {
#ifndef _WIN32
  // Freed blocks that a sanitizer holds back would look like growth (the sanitizer
  // builds are Linux builds).
  const char* options = std::getenv("ASAN_OPTIONS");
  // Appended to the options already set, so those are kept. This has to happen before the first
  // soak starts its child.
  const std::string asan_options = std::string(options ? options : "") + ":quarantine_size_mb=0";
  setenv("ASAN_OPTIONS", asan_options.c_str(), 1);
#endif

  const Soak small = soak(800);
  check_replies(small);
  const Soak large = soak(3200);
  check_replies(large);

  ASSERT_GT(small.outcome.peak_memory_kib, 0);
  const long growth = large.outcome.peak_memory_kib - small.outcome.peak_memory_kib;
  // Four times the lines may cost 1 MiB plus a twentieth of the small run's peak. A small peak of
  // 20480 KiB allows 1024 + 1024 = 2048 KiB of growth.
  EXPECT_LE(growth, 1024 + small.outcome.peak_memory_kib / 20)
      << small.outcome.peak_memory_kib << " KiB at 800 lines, " << large.outcome.peak_memory_kib
      << " KiB at 3200";
}

}  // namespace
}  // namespace korvela::agent

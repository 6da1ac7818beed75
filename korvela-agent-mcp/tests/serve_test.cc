// The serve loop in the process, with input and output of the test.
#include "korvela-agent-mcp/src/lib/serve.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "korvela-agent-mcp/testing/fake_gateway.h"
#include "korvela-agent-mcp/testing/printers.h"
#include "korvela-agent-mcp/testing/profile_file.h"

namespace korvela::agent {
namespace {

using platform::io::IoError;
using testing::FakeGateway;
using testing::ProfileFields;
using testing::ProfileFile;
using testing::Reply;

// Shared by the input and the output of a test, so that reads can be set in order against replies
// and gateway requests.
struct Log {
  std::vector<std::string> written;
  // For each read: the replies written and the gateway requests made before it.
  std::vector<std::pair<std::size_t, std::size_t>> reads;
};

class ScriptedInput final : public platform::console::LineInput {
 public:
  ScriptedInput(std::deque<std::string> lines, Log& log, const FakeGateway& gateway,
                bool fail_at_end = false)
      : lines_(std::move(lines)), log_(log), gateway_(gateway), fail_at_end_(fail_at_end) {}
  platform::Result<bool, IoError> read_line(std::string& line) override {
    // Recorded before the script is looked at, so the read that meets the end or a failure leaves
    // an entry too.
    log_.reads.emplace_back(log_.written.size(), gateway_.request_count());
    if (lines_.empty()) {
      // Once the lines are used up, a read either fails or returns false, which stands for the end
      // of the input.
      if (fail_at_end_) return platform::fail(IoError{platform::io::IoErrorKind::invalid_data, 0, "bad console"});
      return false;
    }
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
  }

 private:
  std::deque<std::string> lines_;
  Log& log_;
  const FakeGateway& gateway_;
  bool fail_at_end_;
};

class RecordingOutput final : public platform::console::Output {
 public:
  RecordingOutput(Log& log, bool broken = false) : log_(log), broken_(broken) {}
  platform::Status<IoError> write_and_flush(std::string_view bytes) override {
    // Nothing is logged for a failed write, so written holds only replies that were accepted.
    if (broken_) return platform::fail(IoError{platform::io::IoErrorKind::broken_pipe, 32, ""});
    log_.written.emplace_back(bytes);
    return platform::Done{};
  }

 private:
  Log& log_;
  bool broken_;
};

struct ServeLoop : ::testing::Test {
  ServeLoop() : profile(fields()) {
    // Queued for the token exchange at start-up. One reply serves one run of serve.
    gateway.push(Reply::json(200, R"({"bearer_token":"issued"})"));
  }
  ProfileFields fields() const {
    ProfileFields f;
    f.gateway_url = gateway.url();
    return f;
  }
  std::vector<std::string> arguments() const { return {"--profile", profile.path()}; }

  // Must be declared before profile, because the constructor builds the profile from fields(),
  // which asks the gateway for its address.
  FakeGateway gateway;
  ProfileFile profile;
  Log log;
};

TEST_F(ServeLoop, ReadsAfterTheExchangeAndWritesEachReplyBeforeTheNextRead) {
  ScriptedInput input({"{\"id\":1,\"method\":\"x\"}\n", "\n", "{\"id\":2,\"method\":\"x\"}"}, log, gateway);
  RecordingOutput output(log);
  ASSERT_TRUE(serve(arguments(), input, output));
  ASSERT_EQ(log.written.size(), 2u);
  EXPECT_EQ(log.written[1], "{\"jsonrpc\":\"2.0\",\"id\":2,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}\n");
  using Read = std::pair<std::size_t, std::size_t>;
  // Each pair is replies written, then gateway requests. The exchange makes the first read {0, 1}.
  // The blank line gets no reply, so {1, 1} appears twice, and the final {2, 1} is the read that
  // finds the end. The unknown method never adds a request.
  EXPECT_EQ(log.reads, (std::vector<Read>{{0, 1}, {1, 1}, {1, 1}, {2, 1}}));
}

TEST_F(ServeLoop, EndsWithTheFailureOfAReadOrAWrite) {
  {
    ScriptedInput input({"{\"id\":1,\"method\":\"x\"}\n", "{\"id\":2,\"method\":\"x\"}\n"}, log, gateway);
    RecordingOutput output(log, true);
    auto served = serve(arguments(), input, output);
    ASSERT_FALSE(served);
    EXPECT_EQ(served.error().io_kind(), IoErrorKind::broken_pipe);
    // The second line is still in the script: the failed write ended the loop before another read.
    // This is checked here because the next run adds to the same log.
    EXPECT_EQ(log.reads.size(), 1u);
  }
  // The first run used up the reply queued by the fixture, and the second run makes an exchange of
  // its own.
  gateway.push(Reply::json(200, R"({"bearer_token":"issued"})"));
  // An empty object gets no reply, so the failing read after it is what ends the run.
  ScriptedInput input({"{}\n"}, log, gateway, true);
  RecordingOutput output(log);
  auto served = serve(arguments(), input, output);
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error(), AgentError::io(IoErrorKind::invalid_data, "bad console"));
}

TEST_F(ServeLoop, ReadsNothingWhenStartUpFails) {
  ScriptedInput input({"{\"id\":1,\"method\":\"x\"}\n"}, log, gateway);
  RecordingOutput output(log);
  // Replaces the valid profile made by the fixture, so start-up fails on its content before the
  // exchange.
  profile.rewrite("{}");
  EXPECT_FALSE(serve(arguments(), input, output));
  // The flag without a path fails on the arguments alone. The same input can be passed again
  // because the first run read nothing from it.
  EXPECT_FALSE(serve({"--profile"}, input, output));
  EXPECT_TRUE(log.reads.empty());
  EXPECT_EQ(gateway.request_count(), 0u);
}

}  // namespace
}  // namespace korvela::agent

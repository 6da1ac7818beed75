#include "platform/testing/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvela::platform::testing {
namespace {

using namespace std::chrono_literals;

struct Program {
  std::string path;
  std::vector<std::string> arguments;
};

#ifdef _WIN32
const Program kCat{KORVELA_TEST_CHILD, {"cat"}};
const Program kTrue{KORVELA_TEST_CHILD, {"true"}};
#else
const Program kCat{"/bin/cat", {}};
const Program kTrue{"/bin/true", {}};
#endif

// A child that writes while it reads must not stall on an input larger than the
// pipes hold, whichever way round the bytes go.
TEST(RunChild, FeedsLargeInputWhileCollectingOutput) {
  struct Case {
    std::string name;
    const Program& program;
    std::size_t input_size;
  } cases[] = {
      {"echoed", kCat, 4 << 20},
      {"refused unread", kTrue, 4 << 20},
      {"small", kCat, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input;
    for (std::size_t i = 0; input.size() < c.input_size; ++i) input += "line " + std::to_string(i) + "\n";
    auto run = run_child(c.program.path, c.program.arguments, input, 20s);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->timed_out);
    EXPECT_EQ(run->exit_status, 0);
    EXPECT_EQ(run->out.size(), &c.program == &kCat ? input.size() : 0u);
  }
}

}  // namespace
}  // namespace korvela::platform::testing

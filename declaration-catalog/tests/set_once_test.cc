#include "declaration-catalog/set_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace korvela::catalog {
namespace {

TEST(SetOnce, ConcurrentFirstUsersWaitForTheOneInitialiser) {
  static constinit SetOnce<std::string> cell;
  ASSERT_EQ(cell.get(), nullptr);

  std::atomic<int> runs{0};
  std::atomic<bool> go{false};
  std::vector<const std::string*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      const std::string& value = cell.get_or_init([&] {
        ++runs;
        // Long enough for the other threads to arrive while the cell fills.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::string(100, 'x');
      });
      // A waiter sees the finished value, never a partly built one.
      EXPECT_EQ(value.size(), 100u);
      seen[i] = &value;
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(runs.load(), 1);
  for (const std::string* value : seen) EXPECT_EQ(value, cell.get());
  // Later users get the kept value; their initialiser never runs.
  EXPECT_EQ(&cell.get_or_init([] { return std::string("other"); }), cell.get());
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace korvela::catalog

// The permutation test's progress display: its text, how often it changes, and its clearing.
#include "run/progress_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "input/read_test_support.h"

namespace lodscan {
namespace {

using namespace std::chrono_literals;

TEST(ProgressText, CountRateAndTimeLeft) {
  EXPECT_EQ(ProgressText(0, 100, 0.0), "permutations: 0 of 100 done");
  EXPECT_EQ(ProgressText(25, 100, 10.0), "permutations: 25 of 100 done, 2.5 per second, about 30 s left");
  EXPECT_EQ(ProgressText(1, 1000, 2.0), "permutations: 1 of 1000 done, 0.5 per second, about 33 min 18 s left");
  EXPECT_EQ(ProgressText(1, 10000, 5.0), "permutations: 1 of 10000 done, 0.2 per second, about 13 h 53 min left");
  EXPECT_EQ(ProgressText(3, 3, 1.5), "permutations: 3 of 3 done, 2 per second, about 0 s left");
}

using testing_support::Contents;

// Drawn at once, changed at most every REDRAW_INTERVAL, a shorter text covering the longer
// one before it, and cleared when the display goes. The console is a file here, so it is
// never touched.
TEST(ProgressDisplay, RedrawnAtMostEveryIntervalAndClearedAtTheEnd) {
  std::FILE* terminal = std::tmpfile();
  std::FILE* console = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  ASSERT_NE(console, nullptr);
  {
    Output out(console, false);
    const auto start = ProgressDisplay::Clock::time_point{} + 1h;
    ProgressDisplay progress(out, terminal, 200, start);
    progress.Update(1, start + 100ms);  // too soon: nothing new
    progress.BeforeConsole();           // the console is not a terminal: nothing taken away
    progress.Update(2, start + 10s);
    progress.Update(199, start + 2min);
  }
  const std::string first = "permutations: 0 of 200 done";
  const std::string second = "permutations: 2 of 200 done, 0.2 per second, about 16 min 30 s left";
  const std::string third = "permutations: 199 of 200 done, 1.66 per second, about 1 s left";
  const std::string cover(second.size() - third.size(), ' ');  // what the shorter text leaves
  EXPECT_EQ(Contents(terminal),
            "\r" + first + "\r" + second + "\r" + third + cover + "\r" + std::string(second.size(), ' ') + "\r");
  EXPECT_EQ(Contents(console), "");
  std::fclose(terminal);
  std::fclose(console);
}

TEST(ProgressDisplay, WithoutATerminalNothingIsWritten) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  {
    Output out(console, false);
    ProgressDisplay progress(out, nullptr, 5);
    progress.Update(1, ProgressDisplay::Clock::now() + 1h);
  }
  EXPECT_EQ(Contents(console), "");
  std::fclose(console);
}

}  // namespace
}  // namespace lodscan

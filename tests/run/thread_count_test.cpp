// The thread count from LODSCAN_THREADS: whole numbers from 1 to 1024, else the default.
#include "run/thread_count.h"

#include <gtest/gtest.h>

#include <string>

namespace lodscan {
namespace {

// The hardware count given, 8, plays no part when the variable holds a valid whole number, and a
// valid value leaves the warning string empty.
TEST(ThreadCount, WholeNumbersFromOneTo1024AreTakenAsTheyAre) {
  std::string warning;
  for (const char* value : {"1", "2", "3", "1024"}) {
    EXPECT_EQ(ThreadCount(value, 8, warning), std::stoi(value)) << value;
    EXPECT_TRUE(warning.empty()) << value;
  }
}

TEST(ThreadCount, UnsetMeansEveryHardwareThread) {
  std::string warning;
  // With the variable unset, the hardware count is used: a count of 0 is taken as unknown and
  // gives one thread, and a count above 1024 is held at 1024.
  EXPECT_EQ(ThreadCount(nullptr, 8, warning), 8);
  EXPECT_EQ(ThreadCount(nullptr, 0, warning), 1);  // the count is not known
  EXPECT_EQ(ThreadCount(nullptr, 5000, warning), 1024);
  EXPECT_TRUE(warning.empty());
}

TEST(ThreadCount, AnythingElseWarnsOnceAndTakesTheDefault) {
  // Signs, surrounding spaces, trailing text, the empty string and a number too large for an int
  // all fall back to the default; the warning is declared inside the loop so each case shows its
  // own message, quoting the value as given and the default count.
  for (const char* value : {"0", "1025", "-1", "+2", "2x", "", " 2", "two", "99999999999999999999"}) {
    std::string warning;
    EXPECT_EQ(ThreadCount(value, 2, warning), 2) << value;
    EXPECT_EQ(warning, std::string("lodscan: LODSCAN_THREADS=\"") + value +
                           "\" is not a whole number from 1 to 1024; using 2 threads")
        << value;
  }
}

}  // namespace
}  // namespace lodscan

// Counting scan positions without scanning: the scan's own sums near the limit, estimates far above it.
#include "run/scan_position_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "run/console_answers.h"
#include "run/scan_cursor.h"

namespace lodscan {
namespace {

std::unique_ptr<RunInputs> inputs = std::make_unique<RunInputs>();

void OneGroupFromTo(double start, double finish) {
  *inputs = RunInputs{};
  inputs->NGROUP = 1;
  inputs->GRPEND[1] = 2;
  inputs->POS[1] = start;
  inputs->POS[2] = finish;
}

// The positions of one group as the scan's cursor walks them.
int64_t ScannedPositions(double start, double finish, double step) {
  OneGroupFromTo(start, finish);
  inputs->SCANSTEP = step;
  ScanCursor cursor(*inputs);
  int64_t n = 0;
  for (ScanCursor::Step s; (s = cursor.Next()) != ScanCursor::Step::End;) n += s == ScanCursor::Step::Position;
  return n;
}

struct GroupCase {
  double start, finish, step;
};

TEST(ScanPositionCount, SumsGiveTheScansOwnPositions) {
  const GroupCase cases[] = {
      {0.0, 10.0, 2.5},   {0.0, 1.0, 0.1},  // eleven: the tenth sum lies just below 1.0
      {0.0, 0.3, 0.1},                      // three: the third sum lies just above 0.3
      {5.0, 8.0, 10.0},   {8.0, 5.0, 1.0},  {3.3, 3.3, 1.0},
      {-20.0, 7.5, 0.7},  {1e300, 1e300, 1e290},
      // Near the limit, where rounding of the positions decides the count.
      {0.0, 0.1, 1e-7},   {0.0, 100.0, 1e-4}, {95.25, 195.25, 0.0001},
  };
  for (const GroupCase& c : cases) {
    EXPECT_EQ(GroupPositionsBySums(c.start, c.finish, c.step, 8 * MAX_SCAN_POSITIONS),
              ScannedPositions(c.start, c.finish, c.step))
        << c.start << " " << c.finish << " " << c.step;
  }
}

TEST(ScanPositionCount, TheLimitItselfIsAllowed) {
  OneGroupFromTo(0.0, 999999.0);
  EXPECT_EQ(ScanPositionCount(*inputs, 1.0), MAX_SCAN_POSITIONS);
  Output out;  // nothing is written when the step is allowed
  EXPECT_FALSE(RefuseTooManyPositions(out, *inputs, 1.0));
  OneGroupFromTo(0.0, 1000000.0);
  EXPECT_EQ(ScanPositionCount(*inputs, 1.0), MAX_SCAN_POSITIONS + 1);
}

TEST(ScanPositionCount, OverTheGroupsToBeScanned) {
  // Groups 1 (0-30 cM) and 3 (10-40 cM) are scanned; group 2 holds a fixed gene; group 4
  // runs backwards and gets no position.
  *inputs = RunInputs{};
  RunInputs& in = *inputs;
  in.NGROUP = 4;
  const double pos[] = {0.0, 0.0, 30.0, 0.0, 99.0, 10.0, 40.0, 50.0, 20.0};
  for (int m = 1; m <= 8; ++m) in.POS[m] = pos[m];
  const int16_t ends[] = {0, 2, 4, 6, 8};
  for (int g = 0; g <= 4; ++g) in.GRPEND[g] = ends[g];
  in.NFIX = 1;
  in.FIXGRP[1] = 2;
  EXPECT_EQ(ScanPositionCount(*inputs, 2.5), 13 + 13);
  // About 500,001 positions a group: counted sum by sum.
  EXPECT_NEAR(static_cast<double>(ScanPositionCount(*inputs, 1e-9)), 6e10, 4.0);  // estimated
  // (the cursor walks below take the inputs over, so they come last)
  const int64_t bySums = ScanPositionCount(in, 6e-5);
  const int64_t scanned = ScannedPositions(0.0, 30.0, 6e-5) + ScannedPositions(10.0, 40.0, 6e-5);
  EXPECT_EQ(bySums, scanned);
}

// The two endless scans of old: a step of 1e-9 on a 30 cM group, and positions of 1e300
// with a step of 1e290. Their counts are estimates, far above the limit.
TEST(ScanPositionCount, EndlessScansAreCountedWithoutScanning) {
  OneGroupFromTo(0.0, 30.0);
  ASSERT_TRUE(ScanStepMovesScan(*inputs, 1e-9));
  EXPECT_NEAR(static_cast<double>(ScanPositionCount(*inputs, 1e-9)), 3e10, 2.0);
  OneGroupFromTo(0.0, 1e300);
  ASSERT_TRUE(ScanStepMovesScan(*inputs, 1e290));
  EXPECT_NEAR(static_cast<double>(ScanPositionCount(*inputs, 1e290)), 1e10, 2.0);
  // Steps that only just move the largest position: every count stays a 64-bit integer.
  OneGroupFromTo(-1.7e308, 1.7e308);
  const double tiny = 2e292;
  ASSERT_TRUE(ScanStepMovesScan(*inputs, tiny));
  EXPECT_GT(ScanPositionCount(*inputs, tiny), MAX_SCAN_POSITIONS);
}

}  // namespace
}  // namespace lodscan

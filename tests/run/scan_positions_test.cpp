// Scan positions: repeated addition compared before rounding, marker index and distance.
#include <gtest/gtest.h>

#include <vector>

#include "run/console_answers.h"
#include "model/fit_steps.h"
#include "run/scan_cursor.h"

#include <memory>

namespace lodscan {
namespace {

std::vector<double> Positions(double start, double finish, double step) {
  double scanpos = start;
  std::vector<double> positions;
  do {
    positions.push_back(scanpos);
  } while (AdvanceScanPosition(scanpos, step, finish) && positions.size() < 1000);
  return positions;
}

TEST(ScanPositions, CountsOfTheClassicGroups) {
  EXPECT_EQ(Positions(0.0, 10.0, 2.5), (std::vector<double>{0.0, 2.5, 5.0, 7.5, 10.0}));
  // The tenth sum lies just below 1.0: eleven positions, 1.0 itself is not one.
  const std::vector<double> tenths = Positions(0.0, 1.0, 0.1);
  ASSERT_EQ(tenths.size(), 11u);
  EXPECT_LT(tenths.back(), 1.0);
  // The third sum lies just above 0.3.
  EXPECT_EQ(Positions(0.0, 0.3, 0.1).size(), 3u);
  // A step longer than the group: one position, at the first marker.
  EXPECT_EQ(Positions(5.0, 8.0, 10.0), (std::vector<double>{5.0}));
}

TEST(ScanPositions, SumJustAtTheFinishIsComparedBeforeRounding) {
  // In 64-bit-mantissa arithmetic 1 + 2^-60 exceeds 1 although it rounds to 1.0 as an
  // 8-byte real; with the finish at 1.0 that sum is past the end.
  double scanpos = 1.0;
  EXPECT_FALSE(AdvanceScanPosition(scanpos, 0x1p-60, 1.0));
  EXPECT_EQ(scanpos, 1.0);
}

TEST(ScanPositions, MarkerAtOrBeforeAndDistance) {
  const auto inputs = std::make_unique<RunInputs>();
  RunInputs& in = *inputs;
  // Group 1: markers 1-3 at 0, 10, 10; group 2: markers 4-5 at 5, 20.
  const double pos[] = {0.0, 0.0, 10.0, 10.0, 5.0, 20.0};
  for (int m = 1; m <= 5; ++m) in.POS[m] = pos[m];
  in.GRPEND[0] = 0;
  in.GRPEND[1] = 3;
  in.GRPEND[2] = 5;
  struct {
    int32_t g;
    double scanpos;
    int32_t marker;
  } cases[] = {
      {1, 0.0, 1}, {1, 4.0, 1},
      {1, 10.0, 3},  // on two markers at the same place: the last of them
      {2, 5.0, 4},   {2, 12.5, 4}, {2, 20.0, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkerAtOrBefore(in, c.g, c.scanpos), c.marker) << c.g << " " << c.scanpos;
  }
}

TEST(ScanPositions, GeneSlotsByNumberOfFixedGenes) {
  const auto inputs = std::make_unique<RunInputs>();
  RunInputs& in = *inputs;
  in.FIXGRP[1] = 4;
  in.FIXPOS[1] = 12.5;
  in.FIXGRP[2] = 6;
  in.FIXPOS[2] = 3.0;
  for (int32_t nfix = 0; nfix <= 2; ++nfix) {
    in.NFIX = nfix;
    GeneSlots slots{};
    PlaceGeneSlots(in, 2, 7.0, slots);
    for (int32_t s = 1; s <= 3; ++s) {
      const bool fixed = s <= nfix;
      EXPECT_EQ(slots.QGRP[s], fixed ? in.FIXGRP[s] : 2) << nfix << " " << s;
      EXPECT_EQ(slots.QPOS[s], fixed ? in.FIXPOS[s] : 7.0) << nfix << " " << s;
    }
  }
}

TEST(ScanStep, RefusedWhenItCannotMoveAPosition) {
  const auto inputs = std::make_unique<RunInputs>();
  RunInputs& in = *inputs;
  in.NGROUP = 1;
  in.GRPEND[1] = 2;
  in.POS[1] = 0.0;
  in.POS[2] = 100.0;
  EXPECT_TRUE(ScanStepMovesScan(in, 1.0));
  EXPECT_TRUE(ScanStepMovesScan(in, 1e-13));
  EXPECT_FALSE(ScanStepMovesScan(in, 1e-15));  // 100 + 1e-15 is 100 as an 8-byte real
  EXPECT_FALSE(ScanStepMovesScan(in, 0.0));
  EXPECT_FALSE(ScanStepMovesScan(in, -2.5));
  // A group holding a fixed gene is not scanned, so its positions do not count.
  in.NFIX = 1;
  in.FIXGRP[1] = 1;
  EXPECT_TRUE(ScanStepMovesScan(in, 1e-300));
  EXPECT_FALSE(ScanStepMovesScan(in, 0.0));
}

}  // namespace
}  // namespace lodscan

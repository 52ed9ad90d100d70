// Scan positions: repeated addition compared before rounding, marker index and distance.
#include <gtest/gtest.h>

#include <vector>

#include "run/console_answers.h"
#include "run/genome_scan.h"
#include "run/run_state.h"

namespace lodscan {
namespace {

std::vector<double> Positions(double start, double finish, double step) {
  RS.SCANSTEP = step;
  RS.SCANPOS = start;
  std::vector<double> positions;
  do {
    positions.push_back(RS.SCANPOS);
  } while (AdvanceScanPosition(finish) && positions.size() < 1000);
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
  RS.SCANSTEP = 0x1p-60;
  RS.SCANPOS = 1.0;
  EXPECT_FALSE(AdvanceScanPosition(1.0));
  EXPECT_EQ(RS.SCANPOS, 1.0);
}

TEST(ScanPositions, MarkerAtOrBeforeAndDistance) {
  ResetRunState();
  // Group 1: markers 1-3 at 0, 10, 10; group 2: markers 4-5 at 5, 20.
  const double pos[] = {0.0, 0.0, 10.0, 10.0, 5.0, 20.0};
  for (int m = 1; m <= 5; ++m) RS.POS[m] = pos[m];
  RS.GRPEND[0] = 0;
  RS.GRPEND[1] = 3;
  RS.GRPEND[2] = 5;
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
    RS.SCANPOS = c.scanpos;
    EXPECT_EQ(MarkerAtOrBefore(c.g), c.marker) << c.g << " " << c.scanpos;
  }
}

TEST(ScanPositions, GeneSlotsByNumberOfFixedGenes) {
  ResetRunState();
  RS.FIXGRP[1] = 4;
  RS.FIXPOS[1] = 12.5;
  RS.FIXGRP[2] = 6;
  RS.FIXPOS[2] = 3.0;
  RS.SCANPOS = 7.0;
  for (int32_t nfix = 0; nfix <= 2; ++nfix) {
    RS.NFIX = nfix;
    PlaceGeneSlots(2);
    for (int32_t s = 1; s <= 3; ++s) {
      const bool fixed = s <= nfix;
      EXPECT_EQ(RS.QGRP[s], fixed ? RS.FIXGRP[s] : 2) << nfix << " " << s;
      EXPECT_EQ(RS.QPOS[s], fixed ? RS.FIXPOS[s] : 7.0) << nfix << " " << s;
    }
  }
}

TEST(ScanStep, RefusedWhenItCannotMoveAPosition) {
  ResetRunState();
  RS.NGROUP = 1;
  RS.GRPEND[1] = 2;
  RS.POS[1] = 0.0;
  RS.POS[2] = 100.0;
  EXPECT_TRUE(ScanStepMovesScan(1.0));
  EXPECT_TRUE(ScanStepMovesScan(1e-13));
  EXPECT_FALSE(ScanStepMovesScan(1e-15));  // 100 + 1e-15 is 100 as an 8-byte real
  EXPECT_FALSE(ScanStepMovesScan(0.0));
  EXPECT_FALSE(ScanStepMovesScan(-2.5));
  // A group holding a fixed gene is not scanned, so its positions do not count.
  RS.NFIX = 1;
  RS.FIXGRP[1] = 1;
  EXPECT_TRUE(ScanStepMovesScan(1e-300));
  EXPECT_FALSE(ScanStepMovesScan(0.0));
}

}  // namespace
}  // namespace lodscan

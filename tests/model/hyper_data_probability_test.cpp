// Genotype-1 probabilities along every group of the example backcross stay proper probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "model/qtl_probability.h"
#include "run/run_state.h"

namespace lodscan {
namespace {

const char* const HYPER = LODSCAN_SOURCE_DIR "/examples/hyper/hyper.dat";

// Reads the example's fixed layout: labels (25I3), positions (10F7.1), (F7.2,1X,93I1).
bool LoadHyper() {
  std::ifstream in(HYPER);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 19) return false;
  ResetRunState();
  RS.NIND = std::stoi(lines[1].substr(0, 4));
  RS.NMARK = std::stoi(lines[1].substr(8, 4));
  for (int m = 1; m <= RS.NMARK; ++m) {
    const std::string& labels = lines[5 + (m - 1) / 25];
    RS.LG[m] = static_cast<int16_t>(std::stoi(labels.substr(3 * ((m - 1) % 25), 3)));
    RS.POS[m] = std::stod(lines[9 + (m - 1) / 10].substr(7 * ((m - 1) % 10), 7));
  }
  if (lines.size() < static_cast<size_t>(19 + RS.NIND)) return false;
  for (int i = 1; i <= RS.NIND; ++i) {
    for (int m = 1; m <= RS.NMARK; ++m) {
      RS.GENO[i][m] = static_cast<int16_t>(lines[18 + i].at(7 + m) - '0');
    }
  }
  BuildGroupEnds();
  RS.NGROUP = RS.groupsFound;
  return true;
}

TEST(HyperData, EveryScanPositionGivesProbabilitiesInsideZeroToOne) {
  ASSERT_TRUE(LoadHyper()) << "example data not found at " << HYPER;
  ASSERT_EQ(RS.NGROUP, 7);
  int positions = 0;
  for (int g = 1; g <= RS.NGROUP; ++g) {
    const double start = RS.POS[RS.GRPEND[g - 1] + 1];
    const double finish = RS.POS[RS.GRPEND[g]];
    for (double p = start; p <= finish; p += 0.5) {
      ++positions;
      for (int s = 1; s <= NSLOT; ++s) RS.QGRP[s] = g, RS.QPOS[s] = p;
      FillQtlProbabilities();
      for (int i = 1; i <= RS.NIND; ++i) {
        ASSERT_TRUE(RS.PQ[3][i] >= 0.0 && RS.PQ[3][i] <= 1.0) << "group " << g << " at " << p;
      }
    }
  }
  EXPECT_GT(positions, 700);
}

TEST(HyperData, ConflictingCallsAtTheStartOfChromosome15GiveOneHalf) {
  ASSERT_TRUE(LoadHyper()) << "example data not found at " << HYPER;
  const int first = RS.GRPEND[6] + 1;  // group 7, chromosome 15: two markers at 5.5 cM
  ASSERT_EQ(RS.POS[first], 5.5);
  ASSERT_EQ(RS.POS[first + 1], 5.5);
  int conflicts = 0;
  for (int i = 1; i <= RS.NIND; ++i) {
    const int a = RS.GENO[i][first], b = RS.GENO[i][first + 1];
    const double p = QtlGenotypeProbability(i, 7, 5.5);
    if (a != 0 && b != 0 && a != b) {
      ++conflicts;
      EXPECT_EQ(p, 0.5) << "individual " << i;
    } else if (a == 1 || (a == 0 && b == 1)) {
      EXPECT_EQ(p, 1.0) << "individual " << i;
    } else if (a == 3 || (a == 0 && b == 3)) {
      EXPECT_EQ(p, 0.0) << "individual " << i;
    }
  }
  EXPECT_EQ(conflicts, 3);
}

}  // namespace
}  // namespace lodscan

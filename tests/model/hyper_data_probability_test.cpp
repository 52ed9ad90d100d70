// Genotype-1 probabilities along every group of the example backcross stay proper probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "model/qtl_probability.h"
#include "map_setup.h"

namespace lodscan {
namespace {

// The model bench of this file's tests, made anew by NewWorld().
std::unique_ptr<test::ModelWorld> world;
// Replaces the bench, so each load starts from all-zero tables rather than the previous test's
// data.
void NewWorld() { world = std::make_unique<test::ModelWorld>(); }
test::ModelWorld& W() { return *world; }


const char* const HYPER = LODSCAN_SOURCE_DIR "/examples/hyper/hyper.dat";

// Reads the example's fixed layout: labels (25I3), positions (10F7.1), (F7.2,1X,93I1).
bool LoadHyper() {
  std::ifstream in(HYPER);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The header and the label and position lines take the first 19 lines; the individuals' rows can
  // only be checked for once NIND is read.
  if (lines.size() < 19) return false;
  NewWorld();
  W().in.NIND = std::stoi(lines[1].substr(0, 4));
  W().in.NMARK = std::stoi(lines[1].substr(8, 4));
  for (int m = 1; m <= W().in.NMARK; ++m) {
    // Twenty-five 3-column labels per line from lines[5], ten 7-column positions per line from
    // lines[9]: marker 27 reads lines[6] at column 3 and lines[11] at column 42.
    const std::string& labels = lines[5 + (m - 1) / 25];
    W().in.LG[m] = static_cast<int16_t>(std::stoi(labels.substr(3 * ((m - 1) % 25), 3)));
    W().in.POS[m] = std::stod(lines[9 + (m - 1) / 10].substr(7 * ((m - 1) % 10), 7));
  }
  if (lines.size() < static_cast<size_t>(19 + W().in.NIND)) return false;
  for (int i = 1; i <= W().in.NIND; ++i) {
    for (int m = 1; m <= W().in.NMARK; ++m) {
      // The trait takes columns 0 to 6 and one space follows, so marker m's digit is at column 7 +
      // m; at() throws on a short row.
      W().in.GENO[i][m] = static_cast<int16_t>(lines[18 + i].at(7 + m) - '0');
    }
  }
  BuildGroupEnds(W().in);
  W().in.NGROUP = W().in.groupsFound;
  return true;
}

TEST(HyperData, EveryScanPositionGivesProbabilitiesInsideZeroToOne) {
  ASSERT_TRUE(LoadHyper()) << "example data not found at " << HYPER;
  ASSERT_EQ(W().in.NGROUP, 7);
  int positions = 0;
  for (int g = 1; g <= W().in.NGROUP; ++g) {
    const double start = W().in.POS[W().in.GRPEND[g - 1] + 1];
    const double finish = W().in.POS[W().in.GRPEND[g]];
    // Steps of 0.5 cM from the group's first to its last marker, so every group with markers adds
    // at least one position.
    for (double p = start; p <= finish; p += 0.5) {
      ++positions;
      // Every slot is set to the same group and position; only slot 3's probabilities are checked.
      for (int s = 1; s <= NSLOT; ++s) W().fit.slots.QGRP[s] = g, W().fit.slots.QPOS[s] = p;
      FillQtlProbabilities(W().in, W().fit);
      for (int i = 1; i <= W().in.NIND; ++i) {
        ASSERT_TRUE(W().fit.PQ[3][i] >= 0.0 && W().fit.PQ[3][i] <= 1.0) << "group " << g << " at " << p;
      }
    }
  }
  EXPECT_GT(positions, 700);
}

TEST(HyperData, ConflictingCallsAtTheStartOfChromosome15GiveOneHalf) {
  ASSERT_TRUE(LoadHyper()) << "example data not found at " << HYPER;
  // GRPEND[6] is the last marker of group 6, so one past it is group 7's first.
  const int first = W().in.GRPEND[6] + 1;  // group 7, chromosome 15: two markers at 5.5 cM
  ASSERT_EQ(W().in.POS[first], 5.5);
  ASSERT_EQ(W().in.POS[first + 1], 5.5);
  int conflicts = 0;
  for (int i = 1; i <= W().in.NIND; ++i) {
    const int a = W().in.GENO[i][first], b = W().in.GENO[i][first + 1];
    // -1 fails whichever expectation applies when no value comes back; individuals missing both
    // calls are not checked.
    const double p = QtlGenotypeProbability(W().in, i, 7, 5.5).value_or(-1.0);
    // Two known calls that disagree at the same position give 0.5; otherwise the known call
    // decides: code 1 gives 1, code 3 gives 0.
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

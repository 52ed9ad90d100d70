// The phenotype shuffle and its random stream.
#include "permute/shuffle.h"

#include <gtest/gtest.h>

#include <vector>

#include "run/run_state.h"

namespace lodscan {
namespace {

// Saved row i holds 100 × i + t in column t, so every value tells its row and column.
void SaveRows(int n) {
  ResetRunState();
  RS.NIND = n;
  for (int i = 1; i <= n; ++i) {
    for (int t = 1; t <= MAX_TRAIT; ++t) RS.YSAVE[i][t] = 100.0 * i + t;
  }
}

// The saved row each individual received, checking that all ten columns came with it.
std::vector<int> RowsReceived() {
  std::vector<int> rows;
  for (int i = 1; i <= RS.NIND; ++i) {
    const int row = static_cast<int>(RS.Y[i][1]) / 100;
    for (int t = 1; t <= MAX_TRAIT; ++t) EXPECT_EQ(RS.Y[i][t], 100.0 * row + t) << i << "," << t;
    rows.push_back(row);
  }
  return rows;
}

class Shuffle : public ::testing::Test {
 protected:
  void SetUp() override { RandomSeed() = 1; }
};

TEST_F(Shuffle, FirstDrawIsTheMultiplierTimesTwoToTheMinus31) {
  EXPECT_EQ(UniformRandom(), static_cast<float>(48271.0 / 2147483648.0));
  EXPECT_EQ(RandomSeed(), 48271);
}

TEST_F(Shuffle, StreamMatchesTheMinimalStandardGenerator) {
  for (int k = 1; k <= 10000; ++k) UniformRandom();
  EXPECT_EQ(RandomSeed(), 399268537);  // the 10000th state from 1
  const float u = UniformRandom();
  EXPECT_GT(u, 0.0f);
  EXPECT_LE(u, 1.0f);
}

TEST_F(Shuffle, DrawNextToTheModulusRoundsToOne) {
  RandomSeed() = 247665088;  // its successor is 2^31 - 2
  EXPECT_EQ(UniformRandom(), 1.0f);
  EXPECT_EQ(RandomSeed(), 2147483646);
}

TEST_F(Shuffle, FirstThreeShufflesOfFourIndividuals) {
  SaveRows(4);
  const std::vector<std::vector<int>> expected = {{1, 2, 4, 3}, {4, 1, 3, 2}, {2, 4, 1, 3}};
  for (const auto& rows : expected) {
    ShufflePhenotypes();
    EXPECT_EQ(RowsReceived(), rows);
  }
  EXPECT_EQ(RandomSeed(), [] {
    int64_t s = 1;
    for (int k = 0; k < 12; ++k) s = s * 48271 % 2147483647;
    return static_cast<int32_t>(s);
  }());
}

TEST_F(Shuffle, FullTableIsAPermutationThatLeavesTheFirstRowInPlace) {
  SaveRows(MAX_IND);
  ShufflePhenotypes();
  std::vector<int> rows = RowsReceived();
  EXPECT_EQ(rows[0], 1);
  std::vector<int> count(MAX_IND + 1, 0);
  for (int r : rows) ++count[r];
  for (int r = 1; r <= MAX_IND; ++r) EXPECT_EQ(count[r], 1) << r;
}

TEST_F(Shuffle, DrawOfOneTakesTheLastRowOfThePool) {
  SaveRows(3);
  RandomSeed() = 247665088;
  ShufflePhenotypes();
  EXPECT_EQ(RowsReceived()[0], 3);
}

TEST_F(Shuffle, SmallCounts) {
  SaveRows(1);
  ShufflePhenotypes();
  EXPECT_EQ(RowsReceived(), std::vector<int>{1});
  EXPECT_EQ(RandomSeed(), 48271);

  SaveRows(0);
  RS.Y[1][1] = 7.0;
  ShufflePhenotypes();
  EXPECT_EQ(RandomSeed(), 48271);
  EXPECT_EQ(RS.Y[1][1], 7.0);
}

}  // namespace
}  // namespace lodscan

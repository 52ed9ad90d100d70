// The phenotype shuffle and its random stream.
#include "core/limits.h"
#include "permute/shuffle.h"

#include <gtest/gtest.h>

#include <vector>

namespace lodscan {
namespace {

class Shuffle : public ::testing::Test {
 protected:
  RandomStream stream;
  int32_t n = 0;
  ShuffleRows rows{};

  // Shuffles n individuals; returns the saved row each one received.
  std::vector<int> ShuffleOf(int count) {
    n = count;
    ShufflePhenotypes(stream, n, rows);
    return std::vector<int>(rows.ROW.begin() + 1, rows.ROW.begin() + 1 + (n > 0 ? n : 0));
  }
};

TEST_F(Shuffle, FirstDrawIsTheMultiplierTimesTwoToTheMinus31) {
  EXPECT_EQ(stream.UniformRandom(), static_cast<float>(48271.0 / 2147483648.0));
  EXPECT_EQ(stream.SEED, 48271);
}

TEST_F(Shuffle, StreamMatchesTheMinimalStandardGenerator) {
  for (int k = 1; k <= 10000; ++k) stream.UniformRandom();
  EXPECT_EQ(stream.SEED, 399268537);  // the 10000th state from 1
  const float u = stream.UniformRandom();
  EXPECT_GT(u, 0.0f);
  EXPECT_LE(u, 1.0f);
}

TEST_F(Shuffle, DrawNextToTheModulusRoundsToOne) {
  stream.SEED = 247665088;  // its successor is 2^31 - 2
  EXPECT_EQ(stream.UniformRandom(), 1.0f);
  EXPECT_EQ(stream.SEED, 2147483646);
}

TEST_F(Shuffle, FirstThreeShufflesOfFourIndividuals) {
  const std::vector<std::vector<int>> expected = {{1, 2, 4, 3}, {4, 1, 3, 2}, {2, 4, 1, 3}};
  for (const auto& received : expected) EXPECT_EQ(ShuffleOf(4), received);
  EXPECT_EQ(stream.SEED, [] {
    int64_t s = 1;
    for (int k = 0; k < 12; ++k) s = s * 48271 % 2147483647;
    return static_cast<int32_t>(s);
  }());
}

TEST_F(Shuffle, FullTableIsAPermutationThatLeavesTheFirstRowInPlace) {
  for (int total : {START_IND, MAX_COUNT}) {
    stream = RandomStream{};
    const std::vector<int> received = ShuffleOf(total);
    EXPECT_EQ(received[0], 1);
    std::vector<int> count(static_cast<std::size_t>(total) + 1, 0);
    for (int r : received) ++count[static_cast<std::size_t>(r)];
    for (int r = 1; r <= total; ++r) ASSERT_EQ(count[static_cast<std::size_t>(r)], 1) << r;
  }
}

TEST_F(Shuffle, DrawOfOneTakesTheLastRowOfThePool) {
  stream.SEED = 247665088;
  EXPECT_EQ(ShuffleOf(3)[0], 3);
}

TEST_F(Shuffle, SmallCounts) {
  EXPECT_EQ(ShuffleOf(1), std::vector<int>{1});
  EXPECT_EQ(stream.SEED, 48271);

  rows.ROW[1] = 7;
  EXPECT_TRUE(ShuffleOf(0).empty());
  EXPECT_EQ(stream.SEED, 48271);
  EXPECT_EQ(rows.ROW[1], 7);
}

}  // namespace
}  // namespace lodscan

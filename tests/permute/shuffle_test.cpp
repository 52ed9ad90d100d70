// The phenotype shuffle and its random stream.
#include "core/limits.h"
#include "permute/shuffle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace lodscan {
namespace {

// Each test gets a fresh fixture, so the stream starts from its default state, which is 1: one
// step gives 48271, and the twelve-step check below starts from 1.
class Shuffle : public ::testing::Test {
 protected:
  RandomStream stream;
  int32_t n = 0;
  ShuffleRows rows{};

  // Shuffles n individuals; returns the saved row each one received.
  std::vector<int> ShuffleOf(int count) {
    // The copy below reads rows.ROW[1..n]. A count of zero or less gives an empty vector instead
    // of a negative range.
    n = count;
    ShufflePhenotypes(stream, n, rows);
    return std::vector<int>(rows.ROW.begin() + 1, rows.ROW.begin() + 1 + (n > 0 ? n : 0));
  }
};

TEST_F(Shuffle, FirstDrawIsTheMultiplierTimesTwoToTheMinus31) {
  // A draw is the new state divided by 2^31, so from state 1 it is 48271/2147483648, compared
  // after rounding to float.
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

// 2^31 - 2 over 2^31 rounds to exactly 1.0f, so a draw can equal 1, and the shuffle must keep such
// a draw inside the pool.
TEST_F(Shuffle, DrawNextToTheModulusRoundsToOne) {
  stream.SEED = 247665088;  // its successor is 2^31 - 2
  EXPECT_EQ(stream.UniformRandom(), 1.0f);
  EXPECT_EQ(stream.SEED, 2147483646);
}

TEST_F(Shuffle, FirstThreeShufflesOfFourIndividuals) {
  const std::vector<std::vector<int>> expected = {{1, 2, 4, 3}, {4, 1, 3, 2}, {2, 4, 1, 3}};
  for (const auto& received : expected) EXPECT_EQ(ShuffleOf(4), received);
  // A shuffle of four uses four draws, so three shuffles leave the state twelve steps of s * 48271
  // mod (2^31 - 1) on from 1.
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
    // Each row 1..total must be received exactly once. A missing or repeated row fails on that
    // row's number.
    std::vector<int> count(static_cast<std::size_t>(total) + 1, 0);
    for (int r : received) ++count[static_cast<std::size_t>(r)];
    for (int r = 1; r <= total; ++r) ASSERT_EQ(count[static_cast<std::size_t>(r)], 1) << r;
  }
}

TEST_F(Shuffle, DrawOfOneTakesTheLastRowOfThePool) {
  // From this state the first draw is 1.0, so ceil(3 * 1.0) = 3 selects the last row of three.
  stream.SEED = 247665088;
  EXPECT_EQ(ShuffleOf(3)[0], 3);
}

TEST_F(Shuffle, SmallCounts) {
  // One individual takes one draw (state 48271). A count of 0 draws nothing and writes no rows,
  // which the planted 7 shows.
  EXPECT_EQ(ShuffleOf(1), std::vector<int>{1});
  EXPECT_EQ(stream.SEED, 48271);

  rows.ROW[1] = 7;
  EXPECT_TRUE(ShuffleOf(0).empty());
  EXPECT_EQ(stream.SEED, 48271);
  EXPECT_EQ(rows.ROW[1], 7);
}

// The pool as a table whose rows after the one drawn move up one place: the shuffle's
// rows, drawn from the same stream.
std::vector<int> PoolShuffle(RandomStream& stream, int n) {
  // pool[1..m] holds the rows not yet drawn. Each draw takes index ceil(m * u), clamped to [1, m],
  // and memmove closes the gap: from {1,2,3,4}, drawing index 2 gives row 2 and leaves {1,3,4}.
  std::vector<int> pool(static_cast<std::size_t>(n) + 1), received;
  for (int i = 1; i <= n; ++i) pool[static_cast<std::size_t>(i)] = i;
  for (int i = 1; i <= n; ++i) {
    const int m = n - i + 1;
    const double e = std::ceil(static_cast<double>(m) * static_cast<double>(stream.UniformRandom()));
    const int drawn = e < 1.0 ? 1 : (e > m ? m : static_cast<int>(e));
    received.push_back(pool[static_cast<std::size_t>(drawn)]);
    std::memmove(&pool[static_cast<std::size_t>(drawn)], &pool[static_cast<std::size_t>(drawn) + 1],
                 sizeof(int) * static_cast<std::size_t>(m - drawn));
  }
  return received;
}

// One at a time and several side by side, the tree draws the rows the table draws, and
// leaves the stream where the table's draws leave it.
TEST_F(Shuffle, TheTreeDrawsTheRowsThePoolTableDraws) {
  // The counts include both sides of 1024, a power of two. Counts over 1000 run only two rounds.
  for (const int count : {1, 2, 3, 7, 64, 100, 501, 1024, 1025, MAX_COUNT}) {
    SCOPED_TRACE(count);
    RandomStream reference;
    reference.SEED = stream.SEED = 12345 + count;
    for (int round = 0; round < (count > 1000 ? 2 : 20); ++round) {
      ASSERT_EQ(ShuffleOf(count), PoolShuffle(reference, count)) << round;
      ASSERT_EQ(stream.SEED, reference.SEED);
    }
    // Several shuffles made together must equal as many shuffles made one after another: shuffle k
    // matches the k-th reference shuffle, and the stream ends in the same state.
    for (int32_t together = 1; together <= SHUFFLES_AT_ONCE; ++together) {
      ShuffleRows several[SHUFFLES_AT_ONCE];
      ShufflePhenotypes(stream, count, several, together);
      for (int32_t k = 0; k < together; ++k) {
        const std::vector<int> received(several[k].ROW.begin() + 1, several[k].ROW.begin() + 1 + count);
        ASSERT_EQ(received, PoolShuffle(reference, count)) << together << " side by side, shuffle " << k;
      }
      ASSERT_EQ(stream.SEED, reference.SEED) << together;
    }
  }
}

TEST_F(Shuffle, SkippingDrawsLeavesTheStreamWhereTheDrawsLeaveIt) {
  // Skip(d) must land where d single draws land, including d = 0, which leaves the state
  // unchanged.
  for (const int64_t draws : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{250}, int64_t{12345}, int64_t{999900}}) {
    RandomStream drawn, skipped;
    drawn.SEED = skipped.SEED = 777;
    for (int64_t k = 0; k < draws; ++k) drawn.UniformRandom();
    skipped.Skip(draws);
    EXPECT_EQ(skipped.SEED, drawn.SEED) << draws;
  }
  RandomStream full;
  full.Skip(int64_t{2147483646});  // the generator's period: back to the start
  EXPECT_EQ(full.SEED, 1);
}

}  // namespace
}  // namespace lodscan

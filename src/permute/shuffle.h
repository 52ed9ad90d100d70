// The permutation test's shuffle of whole phenotype rows, and its random number stream.
#pragma once

#include <cstdint>
#include <vector>

namespace lodscan {

// The run's one random stream: the minimal standard generator (multiplier 48271, modulus
// 2^31 - 1), SEED 1 at program start.
struct RandomStream {
  int32_t SEED = 1;

  // Advances SEED and returns U in (0, 1].
  float UniformRandom();

  // Advances SEED as `draws` calls of UniformRandom would (draws >= 0), in O(log draws): the
  // stream as it stands before any later permutation's draws.
  void Skip(int64_t draws);
};

// Seeds: seed S (1..MAX_SEED) starts the stream at draw S x SEED_DRAWS, so that runs of
// different seeds draw apart while each uses fewer than SEED_DRAWS draws; seed 0 is the
// program's fixed stream from its start.
inline constexpr int32_t MAX_SEED = 20;
inline constexpr int64_t SEED_DRAWS = 100000000;

// The stream as it stands before the first draw of a run of seed `seed` (0..MAX_SEED).
RandomStream SeededStream(int32_t seed);

// Which saved row each individual receives: ROW(i) for i = 1..n, the saved rows drawn one by
// one without replacement from the pool of rows not yet drawn, in their saved order. Draws
// n numbers from the stream; with n at most 0 nothing is drawn. The tables are sized for n
// at the first shuffle and kept for the next ones. The pool is a binary tree over the saved
// rows whose nodes count the rows still in their left half, so the e-th row left is found,
// and taken out on the way down, in O(log n) instead of moving the rows after it up one
// place.
struct ShuffleRows {
  std::vector<int32_t> ROW;
  std::vector<int32_t> LEFT;  // node v's rows still in the pool in its left half (nodes 1..)
};
void ShufflePhenotypes(RandomStream& stream, int32_t n, ShuffleRows& rows);

// The most shuffles made side by side.
inline constexpr int32_t SHUFFLES_AT_ONCE = 4;

// `count` consecutive shuffles (1..SHUFFLES_AT_ONCE) into rows[0..count), the same as count
// calls of ShufflePhenotypes: shuffle k takes the stream's draws k n + 1 .. (k + 1) n, reached
// by skipping ahead, and the shuffles' descents are interleaved so that they overlap.
void ShufflePhenotypes(RandomStream& stream, int32_t n, ShuffleRows* rows, int32_t count);

}  // namespace lodscan

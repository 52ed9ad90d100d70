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

// Which saved row each individual receives: ROW(i) for i = 1..n, the saved rows drawn one by
// one without replacement from the pool of rows not yet drawn, in their saved order. Draws
// n numbers from the stream; with n at most 0 nothing is drawn. The tables are sized for n
// at the first shuffle and kept for the next ones. The pool is a Fenwick tree of the rows
// still in it, so the e-th row left is found, and taken out, in O(log n) instead of moving
// the rows after it up one place.
struct ShuffleRows {
  std::vector<int32_t> ROW;
  std::vector<int32_t> LEFT;  // LEFT(j): rows still in the pool among (j - lowbit(j), j]
};
void ShufflePhenotypes(RandomStream& stream, int32_t n, ShuffleRows& rows);

}  // namespace lodscan

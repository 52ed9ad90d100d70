// The permutation test's shuffle of whole phenotype rows, and its random number stream.
#pragma once

#include <cstdint>

namespace lodscan {

// Y(1..NIND, 1..10) := a random rearrangement of the rows of YSAVE.
void ShufflePhenotypes();

// Advances the generator (multiplier 48271, modulus 2^31 - 1) and returns U in (0, 1].
float UniformRandom();

// The generator's state; 1 at program start.
int32_t& RandomSeed();

}  // namespace lodscan

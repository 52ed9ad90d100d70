// The run's one random stream: the minimal standard generator with multiplier 48271.
#include <cstdint>

#include "permute/shuffle.h"

namespace lodscan {

namespace {

constexpr int32_t MULTIPLIER = 48271;
constexpr int32_t MODULUS = 2147483647;  // 2^31 - 1
constexpr int32_t QUOTIENT = 44488;      // MODULUS div MULTIPLIER
constexpr int32_t REMAINDER = 3399;      // MODULUS mod MULTIPLIER
constexpr double SCALE = 4.656612873077393E-10;  // 2^-31

}  // namespace

// SEED := 48271 × SEED mod (2^31 - 1) by Schrage's method, so that no intermediate value
// leaves the 32-bit range; U is SEED × 2^-31 rounded to the nearest 4-byte real.
float RandomStream::UniformRandom() {
  SEED = MULTIPLIER * (SEED % QUOTIENT) - REMAINDER * (SEED / QUOTIENT);
  if (SEED <= 0) SEED += MODULUS;
  return static_cast<float>(static_cast<double>(SEED) * SCALE);
}

// SEED x 48271^draws mod (2^31 - 1), the power by repeated squaring in 64-bit integers
// (every product of two residues stays below 2^62).
void RandomStream::Skip(int64_t draws) {
  int64_t factor = MULTIPLIER;
  int64_t seed = SEED;
  for (; draws > 0; draws /= 2) {
    if (draws % 2 == 1) seed = seed * factor % MODULUS;
    factor = factor * factor % MODULUS;
  }
  SEED = static_cast<int32_t>(seed);
}

RandomStream SeededStream(int32_t seed) {
  RandomStream stream;
  stream.Skip(static_cast<int64_t>(seed) * SEED_DRAWS);
  return stream;
}

}  // namespace lodscan

// The fast likelihood (kept class weights, classes of weight 0 left out, individuals taken
// in pairs) gives exactly the bits of a plain evaluation written straight from the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "model/likelihood.h"
#include "map_setup.h"

namespace lodscan {
namespace {

// The model bench of this file's tests, made anew by NewWorld().
std::unique_ptr<test::ModelWorld> world;
void NewWorld() { world = std::make_unique<test::ModelWorld>(); }
test::ModelWorld& W() { return *world; }


// Each step with a 64-bit mantissa, each named value rounded to 8 bytes when stored.
double PlainLogLikelihood() {
  const double* x = W().X;
  const double sums[9] = {0.0,
                          x[1],
                          x[1] + x[2],
                          x[1] + x[3],
                          x[1] + x[4],
                          x[1] + x[2] + x[3] + x[5],
                          x[1] + x[3] + x[4] + x[6],
                          x[1] + x[2] + x[4] + x[7],
                          x[1] + x[2] + x[3] + x[4] + x[5] + x[6] + x[7] + x[8]};
  float mean[9];
  for (int k = 1; k <= 8; ++k) mean[k] = static_cast<float>(sums[k]);
  const double v = x[9];
  const double c = static_cast<double>(1.0L / std::sqrt(static_cast<long double>(v) * static_cast<long double>(6.283184051513672)));
  double value = 0.0;
  for (int32_t i = 1; i <= W().in.NIND; ++i) {
    double w[9];
    if (W().fit.LINKED == 0) {
      for (double& wk : w) wk = 0.125;
    } else {
      const long double p1 = W().fit.PQ[1][i], p2 = W().fit.PQ[2][i], p3 = W().fit.PQ[3][i];
      const long double q1 = 1.0L - p1, q2 = 1.0L - p2, q3 = 1.0L - p3;
      w[1] = static_cast<double>(q1 * q2 * q3);
      w[2] = static_cast<double>(p1 * q2 * q3);
      w[3] = static_cast<double>(q1 * p2 * q3);
      w[4] = static_cast<double>(q1 * q2 * p3);
      w[5] = static_cast<double>(p1 * p2 * q3);
      w[6] = static_cast<double>(q1 * p2 * p3);
      w[7] = static_cast<double>(p1 * q2 * p3);
      w[8] = static_cast<double>(p1 * p2 * p3);
    }
    double e = 0.0;
    for (int k = 1; k <= 8; ++k) e = static_cast<double>(e + static_cast<long double>(mean[k]) * w[k]);
    const double r = static_cast<double>(static_cast<long double>(W().Y[i]) - e);
    const long double rr = r;
    const long double term =
        -(rr * rr) / (static_cast<long double>(v) * 2.0L) * std::numbers::log10e_v<long double> +
        std::log10(static_cast<long double>(c));
    value = static_cast<double>(value + term);
  }
  return value;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Probabilities as the scan makes them: often 0 or 1 at markers, anything between them.
double RandomProbability(std::mt19937_64& rng) {
  const int kind = static_cast<int>(rng() % 4);
  if (kind == 0) return 0.0;
  if (kind == 1) return 1.0;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

TEST(LikelihoodReference, FastEvaluationGivesThePlainBits) {
  std::mt19937_64 rng(2026);
  std::normal_distribution<double> trait(0.0, 1.0);
  std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
  for (int32_t n : {0, 1, 2, 3, 250, 499, 500, MAX_COUNT}) {
    NewWorld();
    if (n > START_IND) W().Size(n, START_MARK);
    W().SetPlainModel();
    W().in.ITRAIT = 1;
    W().in.NIND = n;
    for (int32_t i = 1; i <= n; ++i) W().Y[i] = trait(rng);
    for (int round = 0; round < 200; ++round) {
      W().fit.LINKED = round % 5 == 0 ? 0 : 1;
      // New probabilities for some individuals only, as between scan positions, so kept
      // weights must be noticed as stale.
      if (round % 3 == 0) {
        for (int32_t i = 1; i <= n; ++i) {
          if (rng() % 2 == 0) continue;
          const bool sameGene = rng() % 2 == 0;
          const double p = RandomProbability(rng);
          for (int s = 1; s <= 3; ++s) W().fit.PQ[s][i] = sameGene ? p : RandomProbability(rng);
        }
      }
      for (int h = 1; h <= 8; ++h) W().X[h] = round % 4 == 1 && h > 1 ? 0.0 : coefficient(rng);
      W().X[9] = std::uniform_real_distribution<double>(0.01, 3.0)(rng);
      const double fast = W().Value();
      const double plain = PlainLogLikelihood();
      ASSERT_TRUE(SameBits(fast, plain)) << "n " << n << " round " << round << ": " << fast << " vs " << plain;
    }
  }
}

}  // namespace
}  // namespace lodscan

// The log10 likelihood: class means, weights, density terms and the infeasible vectors.
#include "model/likelihood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "map_setup.h"
#include "model/class_weights.h"
#include "model/normal_density.h"

namespace lodscan {
namespace {

// Being both the test and the bench, the fixture gives its tests in, fit, X and Y directly.
class Likelihood : public ::testing::Test, public test::ModelWorld {
 protected:
  void SetUp() override {
    SetPlainModel();
    in.ITRAIT = 2;
  }
  // Fills Y from index 1 and sets NIND to the count: {0.5, -1.0, 2.0} gives Y[1..3] and NIND 3.
  void SetTraits(std::initializer_list<double> ys) {
    int i = 0;
    for (double y : ys) Y[++i] = y;
    in.NIND = i;
  }
};

TEST(Log10Density, UsesTheFourByteTwoPi) {
  // Ten to the term is the density itself; with the double 2π the first value would be
  // 0.3989422804..., far outside the tolerance.
  EXPECT_NEAR(std::pow(10.0L, Log10DensityTerm(Log10DensityFor(1.0), 0.0)), 0.39894232026483589237L, 1e-16L);
  EXPECT_NEAR(std::pow(10.0L, Log10DensityTerm(Log10DensityFor(4.0), 1.0)), 0.1760326809718146705L, 1e-16L);
}

TEST_F(Likelihood, NotLinkedSumsTheLog10DensitiesAroundTheMean) {
  SetTraits({0.5, -1.0, 2.0});
  X[1] = 0.25;
  X[9] = 2.0;
  EXPECT_NEAR(Value(), -2.1577535118258485974, 1e-14);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(NotLinkedWeightRow().w[k], 0.125) << k;
}

TEST_F(Likelihood, NotLinkedDependsOnlyOnTheMeanOfTheRoundedClassMeans) {
  SetTraits({0.5, -1.0, 2.0, 0.75});
  X[1] = 1.0;
  const double base = Value();
  // Gene 1 splits the classes into 0.5 and 1.5: the same mean.
  X[1] = 0.5;
  X[2] = 1.0;
  EXPECT_EQ(Value(), base);
  // A change below 4-byte resolution changes no class mean.
  X[1] = 1.0 + 1e-12;
  X[2] = 0.0;
  EXPECT_EQ(Value(), base);
  X[1] = 1.0 + 1e-6;
  EXPECT_NE(Value(), base);
}

TEST_F(Likelihood, LinkedWeightsTheClassMeansByTheGeneProbabilities) {
  SetTraits({2.0});
  for (int k = 1; k <= 8; ++k) X[k] = std::ldexp(1.0, 1 - k);  // 1, 0.5, ..., 1/128
  X[9] = 0.5;
  fit.LINKED = 1;
  fit.PQ[1][1] = 0.5, fit.PQ[2][1] = 0.25, fit.PQ[3][1] = 1.0;
  // Expected value 1.4619140625 from the class means 1, 1.5, 1.25, 1.125, 1.8125, ...
  EXPECT_NEAR(Value(), -0.37431898684643059101, 1e-15);
  // Gene 3's probability of 1 zeroes every class without it; class 7, for example, gets 0.5 × 0.75
  // × 1 = 0.375.
  const double weights[] = {0.0, 0.0, 0.0, 0.375, 0.0, 0.125, 0.375, 0.125};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(LinkedWeightRow(0.5, 0.25, 1.0).w[k], weights[k - 1]) << k;
  // Class 8's mean sums all eight coefficients: 2 - 1/128.
  EXPECT_EQ(fit.work.CLASSMEAN[8], 1.9921875f);

  // New probabilities for the individual give new weights: gene 3 now has genotype 3.
  fit.PQ[3][1] = 0.0;
  EXPECT_NE(Value(), -0.37431898684643059101);
  const double moved[] = {0.375, 0.375, 0.125, 0.0, 0.125, 0.0, 0.0, 0.0};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(LinkedWeightRow(0.5, 0.25, 0.0).w[k], moved[k - 1]) << k;
}

TEST_F(Likelihood, SameProbabilityAtAllGenesPutsAnIndividualWhollyInAnEndClass) {
  // The log10 of 1/sqrt(2π) with the four-byte 2π.
  constexpr double LOG10_C = -0.39908989078316786491;  // variance 1, residual 0
  for (int k = 1; k <= 8; ++k) X[k] = 0.25 * k;
  fit.LINKED = 1;
  // With coefficients 0.25 k, class 8's mean is 0.25 × 36 = 9 and class 1's is 0.25; both
  // residuals are then 0.
  SetTraits({9.0, 0.25});  // class 8's mean, then class 1's
  for (int s = 1; s <= 3; ++s) fit.PQ[s][1] = 1.0, fit.PQ[s][2] = 0.0;
  EXPECT_NEAR(Value(), 2 * LOG10_C, 1e-15);
}

TEST_F(Likelihood, ResidualsFarBeyondTheDensitysRangeGiveFiniteTerms) {
  // -200² / 2 × log10(e) ≈ -8685.89, plus LOG10_C.
  SetTraits({200.0});  // a density of 8-byte reals would be 0 here
  EXPECT_NEAR(Value(), -8686.2887279558197209, 1e-11);
  SetTraits({1e150});
  EXPECT_TRUE(std::isfinite(Value()));
}

TEST_F(Likelihood, VectorsWithoutADensityAreInfeasible) {
  SetTraits({0.5, 1.0});
  const struct {
    const char* what;
    std::function<void()> set;
  } cases[] = {
      {"free parameter on its bound", [&] { in.FREE[1] = 1, X[1] = -10.0; }},
      {"free variance moved to 0", [&] { in.FREE[9] = 1, in.GL[9] = -1.0, X[9] = 0.0; }},
      {"free variance moved below 0", [&] { in.FREE[9] = 1, in.GL[9] = -1.0, X[9] = -0.5; }},
      {"held variance of 0", [&] { X[9] = 0.0; }},
      {"fewer than nine parameters", [&] { in.NPAR = 4, X[9] = 0.0; }},
      {"class mean beyond a 4-byte real", [&] { X[1] = 1e39, in.GR[1] = 1e40; }},
      {"log10 likelihood beyond an 8-byte real", [&] { X[1] = 1e38, X[9] = 1e-300; }},
  };
  // SetPlainModel undoes each case's changes before the next case sets its own.
  for (const auto& c : cases) {
    SetPlainModel();
    c.set();
    EXPECT_EQ(Value(), -99999998430674944.0) << c.what;
  }
}

// The sum over individuals is empty, with or without the gene probabilities.
TEST_F(Likelihood, NoIndividualsGiveZero) {
  in.NIND = 0;
  EXPECT_EQ(Value(), 0.0);
  fit.LINKED = 1;
  EXPECT_EQ(Value(), 0.0);
}

}  // namespace
}  // namespace lodscan

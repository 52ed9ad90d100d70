// The trait transformation as one function and its inverse; the check that the class means can still resolve the trait.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "run/trait_resolution.h"
#include "run/trait_transform.h"

namespace lodscan {
namespace {

// mean + sd x a fixed pattern of standard deviation 1 over n (twenty values).
std::vector<double> Trait(double mean, double sd) {
  std::vector<double> values;
  // Alternating +sd and -sd over twenty values gives a mean of exactly mean and a standard
  // deviation over n of exactly sd.
  for (int i = 0; i < 20; ++i) values.push_back(mean + sd * ((i % 2 == 0) ? 1.0 : -1.0));
  return values;
}

TEST(TraitTransform, RunsTransformationIsTheOneFunctionBitForBit) {
  const auto in = std::make_unique<RunInputs>();
  in->NIND = 6;
  in->ITRAIT = 1;
  // The values span zero, small, ordinary and very large inputs, and EXPECT_EQ requires
  // TransformTrait on the run's inputs to match TransformedTrait bit for bit, not merely nearly.
  const double values[] = {0.0, 1.0, 0.05, 10.96, 250.5, 1e30};
  for (int i = 1; i <= 6; ++i) in->Y[i][1] = values[i - 1];
  Output out;
  TransformTrait(out, *in);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(in->Y[i][1], TransformedTrait(values[i - 1])) << values[i - 1];
  // At 1.0 the result must be minus TRANS_MEAN times TRANS_RSD formed in long double and rounded
  // once to double, which pins the precision of the product.
  EXPECT_EQ(TransformedTrait(1.0), static_cast<double>(-static_cast<long double>(TRANS_MEAN) * TRANS_RSD));
  // A value below 0 is outside the transformation's domain and gives NaN.
  EXPECT_TRUE(std::isnan(TransformedTrait(-0.5)));
}

TEST(TraitTransform, InverseGivesTheValueBackOverTheDomain) {
  // The transformation of 0 is the bottom of its range; below it the inverse gives NaN, and within
  // it each point must come back through the transformation within 1e-13.
  const double bottom = TransformedTrait(0.0);
  EXPECT_TRUE(std::isnan(UntransformedTrait(bottom - 0.1)));
  for (double t : {bottom / 2.0, -1.0, 0.0, 0.7, 3.0, 25.0}) {
    const double y = UntransformedTrait(t);
    EXPECT_NEAR(TransformedTrait(y), t, 1e-13) << t;
  }
}

TEST(TraitResolution, SmallScaleIsLostOthersAreNot) {
  const struct {
    double mean, sd;
    bool resolved;
  } cases[] = {{0.05, 0.002, false}, {0.3, 0.001, false}, {1.0, 0.1, true}, {20.0, 1.0, true},
               {100.0, 6.0, true},   {5000.0, 300.0, true}, {7.0, 0.0, true}};
  for (const auto& c : cases) {
    // A spread small beside the mean, such as 0.002 at 0.05, is not resolved, while a spread of 0
    // still counts as resolved; the measured spread must equal sd within a tolerance scaled by the
    // mean.
    const TraitSpread spread = SpreadOf(Trait(c.mean, c.sd));
    EXPECT_EQ(spread.resolved, c.resolved) << c.mean << " +- " << c.sd;
    EXPECT_NEAR(spread.measured, c.sd, 1e-12 * c.mean);
  }
  // The message must name the trait, the spread as measured and both remedies, rescaling or
  // importing with --transform none.
  const std::string text = UnresolvedTraitText("trait 1 of x.dat", SpreadOf(Trait(0.05, 0.002)));
  for (const char* said : {"trait 1 of x.dat varies too little", "0.002 as measured", "rescale the trait",
                           "--transform none"})
    EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
}

}  // namespace
}  // namespace lodscan

// The scan of a cross beyond the old limits against an independent least-squares fit of the same model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/fit_steps.h"
#include "run/generated_cross.h"
#include "run/scan_cursor.h"
#include "permute/trait_column.h"

namespace lodscan {
namespace {

// The single-gene model (mean, effect of the scanned gene, variance free) expects
// a + b p for an individual whose genotype-1 probability at the position is p. Its maximum
// likelihood with a normal residual is the least-squares line of the trait on p (Haley-Knott
// regression), and its LOD n/2 log10(RSS without gene / RSS with gene).
double LeastSquaresLod(const double* y, const double* p, int32_t n) {
  long double my = 0.0L, mp = 0.0L;
  for (int32_t i = 1; i <= n; ++i) my += y[i], mp += p[i];
  my /= n;
  mp /= n;
  long double syy = 0.0L, spp = 0.0L, spy = 0.0L;
  for (int32_t i = 1; i <= n; ++i) {
    syy += (y[i] - my) * (y[i] - my);
    spp += (p[i] - mp) * (p[i] - mp);
    spy += (p[i] - mp) * (y[i] - my);
  }
  const long double rss = spp > 0.0L ? syy - spy * spy / spp : syy;
  return static_cast<double>(n / 2.0L * std::log10(syy / rss));
}

TEST(HaleyKnott, ScanAgreesWithLeastSquaresOnTheTransformedTrait) {
  const synthetic::CrossRecipe recipe{
      .individuals = 800, .markers = 300, .groups = 3, .missing = 0.1, .effect = 0.5, .seed = 818};
  const std::unique_ptr<RunInputs> in = test::ReadGeneratedCross(recipe, 2.0);
  ASSERT_EQ(in->NIND, 800);
  const auto y = RealTrait(*in);
  const std::unique_ptr<FitState> fit = NewFitState(*in, LikelihoodMode::Fast);
  const CarriedFit start = StartOfRun(*in);
  const double LH0 = FitWithoutQtl(*in, y->TRAIT.data(), start, in->NFREE_FILE, *fit).LH;
  ScanCursor cursor(*in);
  int compared = 0;
  double largest = 0.0, worst = 0.0;
  for (ScanCursor::Step step; (step = cursor.Next()) != ScanCursor::Step::End;) {
    if (step == ScanCursor::Step::Group) continue;
    const FitOutcome outcome = FitAtPosition(*in, y->TRAIT.data(), cursor.group(), cursor.SCANPOS(), start, *fit);
    const double lod = outcome.LH - LH0;
    const double expected = LeastSquaresLod(y->TRAIT.data(), fit->PQ[3], in->NIND);
    largest = std::fmax(largest, lod);
    if (expected < 0.1) continue;
    ++compared;
    worst = std::fmax(worst, std::fabs(lod - expected));
    EXPECT_NEAR(lod, expected, 1e-3) << "group " << cursor.group() << " at " << cursor.SCANPOS();
  }
  EXPECT_GT(compared, 20);
  RecordProperty("largestDifference", std::to_string(worst));
  EXPECT_GT(largest, 3.0) << "the gene in the middle of group 1 is found";
}

}  // namespace
}  // namespace lodscan

// Passing over scan positions: the premises a run must meet, the powers the coefficients
// move, and the scan's maximum with and without passing over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "run/fit_steps.h"
#include "run/generated_cross.h"
#include "run/pass_over.h"
#include "run/scan_world.h"
#include "run/trait_column.h"

namespace lodscan {
namespace {

class PassOver : public test::ScanWorld {};

TEST_F(PassOver, PremisesOfTheRun) {
  const struct {
    const char* what;
    std::function<void(PassOver&)> change;
    bool planned;
    std::vector<int> degrees;
    double coefficientBound;
  } cases[] = {
      {"the example's model", [](PassOver&) {}, true, {0, 1}, 15.0},
      {"gene 1 tied to gene 3", [](PassOver& t) { t.in.LINK[2] = 4; }, true, {0, 1}, 20.0},
      {"a pair tied to the mean with a minus sign", [](PassOver& t) { t.in.LINK[5] = -1; }, true, {0, 1, 2}, 25.0},
      {"a held pair other than 0: all four powers",
       [](PassOver& t) { t.X[5] = 0.5; }, true, {0, 1, 2, 3}, 15.5},
      {"a tie to a tie", [](PassOver& t) { t.in.LINK[2] = 3, t.in.LINK[3] = 4; }, false, {}, 0.0},
      {"a free parameter without a finite bound",
       [](PassOver& t) { t.in.GR[4] = std::numeric_limits<double>::infinity(); }, false, {}, 0.0},
      {"a free parameter's step beyond 1e290", [](PassOver& t) { t.in.STEP[9] = 1e295; }, false, {}, 0.0},
      {"a start on a bound", [](PassOver& t) { t.X[4] = 5.0; }, false, {}, 0.0},
      {"a start variance that could reach the infeasible value",
       [](PassOver& t) { t.X[9] = 1e-30, t.in.GL[9] = 0.0; }, false, {}, 0.0},
      {"a fixed gene", [](PassOver& t) { t.in.NFIX = 1, t.in.FIXGRP[1] = 2, t.in.FIXPOS[1] = 5.0; }, false, {}, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.change(*this);
    Finish();
    const std::shared_ptr<const PassOverPlan> plan = MakePassOverPlan(in, LikelihoodMode::Fast, MakeScanPlan(in));
    ASSERT_EQ(plan != nullptr, c.planned);
    if (!plan) continue;
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(plan->columns.degree[d], std::find(c.degrees.begin(), c.degrees.end(), d) != c.degrees.end()) << d;
    }
    EXPECT_EQ(static_cast<double>(plan->columns.coefficientBound), c.coefficientBound);
    EXPECT_EQ(plan->positions.size(), 16u);  // 0..30 and 0..40 by 5
  }
  EXPECT_EQ(MakePassOverPlan(in, LikelihoodMode::Exact, MakeScanPlan(in)), nullptr);
}

// The largest value of the scan's positions other than the last, fitted one by one, against
// the same with positions passed over (and checked), for the real trait and shuffles of it.
TEST_F(PassOver, TheMaximumIsTheSameAsWhenEveryPositionIsFitted) {
  const std::shared_ptr<const PassOverPlan> plan = MakePassOverPlan(in, LikelihoodMode::Checked, MakeScanPlan(in));
  ASSERT_NE(plan, nullptr);
  const std::unique_ptr<FitState> fit = NewFitState(in, LikelihoodMode::Checked);
  const CarriedFit from = StartOfRun(in);
  std::mt19937_64 rng(9);
  std::vector<double> trait(Y, Y + 41);
  for (int round = 0; round < 8; ++round) {
    std::shuffle(trait.begin() + 1, trait.end(), rng);
    double every = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < plan->positions.size(); ++k) {
      const FitOutcome o = FitAtPosition(in, trait.data(), plan->positions[k].g, plan->positions[k].scanpos, from, *fit);
      if (o.LH > every) every = o.LH;
    }
    const std::optional<double> passing =
        FitRestOfScan(in, *plan, trait.data(), from, -std::numeric_limits<double>::infinity(), *fit);
    ASSERT_TRUE(passing.has_value());
    EXPECT_EQ(*passing, every) << "round " << round;
  }
}

// A generated cross with markers every cM: neighbouring positions share most of their
// groups, so most positions' group sums are carried from the position before. The bounds
// formed in scan order agree with the bounds summed afresh, and passing over (checked)
// still gives the maximum of every position.
TEST(PassOverCarried, CarriedGroupSumsGiveTheFreshBoundsAndTheSameMaximum) {
  const synthetic::CrossRecipe recipe{.individuals = 600, .markers = 200, .groups = 2, .missing = 0.1, .seed = 16};
  const std::unique_ptr<RunInputs> in = test::ReadGeneratedCross(recipe, 1.0);
  const std::shared_ptr<const PassOverPlan> plan = MakePassOverPlan(*in, LikelihoodMode::Checked, MakeScanPlan(*in));
  ASSERT_NE(plan, nullptr);
  const std::size_t count = plan->positions.size() - 1;
  std::size_t carried = 0;
  for (const PositionGroups& pos : plan->groups) carried += pos.fresh ? 0 : 1;
  EXPECT_GT(carried, count / 2);
  EXPECT_TRUE(plan->groups.front().fresh);

  const int32_t n = in->NIND;
  const std::unique_ptr<FitState> fit = NewFitState(*in, LikelihoodMode::Checked);
  const CarriedFit from = StartOfRun(*in);
  std::vector<double> trait = RealTrait(*in)->TRAIT;
  std::mt19937_64 rng(18);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::shuffle(trait.begin() + 1, trait.begin() + n + 1, rng);
    TraitSums walk = SumsOfTrait(trait.data(), n);
    std::vector<double> bound(count);
    PositionBounds(plan->groups, count, plan->columns, trait.data(), n, walk, bound.data());
    double every = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < count; ++k) {
      TraitSums fresh = SumsOfTrait(trait.data(), n);
      const double alone = PositionBound(plan->groups[k], plan->columns, trait.data(), n, fresh);
      ASSERT_TRUE(std::isfinite(alone)) << k;
      EXPECT_NEAR(bound[k], alone, 1e-9 * std::fabs(alone)) << k;
      if (round > 0) continue;
      const ScanPosition& at = plan->positions[k];
      const FitOutcome o = FitAtPosition(*in, trait.data(), at.g, at.scanpos, from, *fit);
      EXPECT_LE(o.LH, bound[k]) << k;
      every = std::max(every, o.LH);
    }
    const std::optional<double> passing =
        FitRestOfScan(*in, *plan, trait.data(), from, -std::numeric_limits<double>::infinity(), *fit);
    ASSERT_TRUE(passing.has_value());
    if (round == 0) {
      EXPECT_EQ(*passing, every);
    }
  }
}

}  // namespace
}  // namespace lodscan

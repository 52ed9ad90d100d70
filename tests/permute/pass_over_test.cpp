// Passing over scan positions: the premises a run must meet, the powers the coefficients
// move, a batch's bounds however its blocks are made, and the scan's maximum with and
// without passing over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "model/fit_steps.h"
#include "permute/pass_over.h"
#include "permute/trait_column.h"
#include "run/generated_cross.h"
#include "run/scan_plan.h"
#include "run/scan_world.h"

namespace lodscan {
namespace {

std::vector<ScanPlace> Places(const RunInputs& in) {
  std::vector<ScanPlace> places;
  for (const ScanPosition& at : MakeScanPlan(in).positions) places.push_back({at.g, at.scanpos});
  return places;
}

std::shared_ptr<const PassOverPlan> PlanOf(const RunInputs& in, LikelihoodMode mode) {
  return MakePassOverPlan(in, mode, Places(in), in.ITRAIT);
}

// The least-squares bounds of the traits as one batch, every block made in turn.
std::vector<float> LeastOf(const PassOverPlan& plan, const std::vector<const double*>& traits) {
  BatchBounds batch;
  StartBatch(plan, traits.data(), static_cast<int32_t>(traits.size()), batch);
  BlockScratch scratch;
  for (int64_t block = 0; block < plan.Blocks(); ++block) BoundsOfBlock(plan, block, batch, scratch);
  return batch.least;
}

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
    const std::shared_ptr<const PassOverPlan> plan = PlanOf(in, LikelihoodMode::Fast);
    ASSERT_EQ(plan != nullptr, c.planned);
    if (!plan) continue;
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(plan->tables->columns.degree[d],
                std::find(c.degrees.begin(), c.degrees.end(), d) != c.degrees.end())
          << d;
    }
    EXPECT_EQ(static_cast<double>(plan->tables->columns.coefficientBound), c.coefficientBound);
    EXPECT_EQ(plan->positions.size(), 16u);  // 0..30 and 0..40 by 5
  }
  EXPECT_EQ(PlanOf(in, LikelihoodMode::Exact), nullptr);
}

// The largest value of the scan's positions other than the last, fitted one by one, against
// the same with positions passed over (and checked), for the real trait and shuffles of it,
// starting with no value known and with one.
TEST_F(PassOver, TheMaximumIsTheSameAsWhenEveryPositionIsFitted) {
  const std::shared_ptr<const PassOverPlan> plan = PlanOf(in, LikelihoodMode::Checked);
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
    const std::vector<float> least = LeastOf(*plan, {trait.data()});
    for (const double running : {-std::numeric_limits<double>::infinity(), every - 0.5}) {
      const std::optional<RestOfScan> passing =
          FitRestOfScan(in, *plan, trait.data(), least.data(), from, running, *fit);
      ASSERT_TRUE(passing.has_value());
      EXPECT_EQ(passing->maximum, every) << "round " << round;
      EXPECT_LT(passing->fitted, static_cast<int64_t>(plan->positions.size()) - 1) << "round " << round;
    }
  }
}

// A generated cross with markers every cM and a batch of permutations: the bounds are the
// same whether the positions' dense columns are kept or made per block of any size, every
// fitted value lies below its bound, and passing over (checked) still gives the maximum of
// every position.
TEST(PassOverBatch, BlocksOfAnySizeGiveTheBoundsAndTheSameMaximum) {
  const synthetic::CrossRecipe spec{.individuals = 600, .markers = 200, .groups = 2, .missing = 0.1, .seed = 16};
  const std::unique_ptr<RunInputs> in = test::ReadGeneratedCross(spec, 1.0);
  const std::shared_ptr<const PassOverPlan> plan = PlanOf(*in, LikelihoodMode::Checked);
  ASSERT_NE(plan, nullptr);
  ASSERT_FALSE(plan->tables->dense.empty());
  const std::size_t P = plan->positions.size();

  const int32_t n = in->NIND;
  const auto real = RealTrait(*in);
  std::vector<std::vector<double>> traits(5, real->TRAIT);
  std::vector<const double*> pointers;
  std::mt19937_64 rng(18);
  for (std::vector<double>& t : traits) {
    std::shuffle(t.begin() + 1, t.begin() + n + 1, rng);
    pointers.push_back(t.data());
  }
  const std::vector<float> kept = LeastOf(*plan, pointers);
  for (const int64_t blockPositions : {1, 7, 64}) {
    PassOverPlan blocks = *plan;
    auto tables = std::make_shared<PositionTables>(*plan->tables);
    tables->dense.clear();
    tables->blockPositions = blockPositions;
    blocks.tables = tables;
    const std::vector<float> made = LeastOf(blocks, pointers);
    ASSERT_EQ(made.size(), kept.size());
    for (std::size_t j = 0; j < kept.size(); ++j) {
      ASSERT_NEAR(made[j], kept[j], 1e-4 * std::fabs(kept[j])) << blockPositions << " at " << j;
    }
  }

  const std::unique_ptr<FitState> fit = NewFitState(*in, LikelihoodMode::Checked);
  const CarriedFit from = StartOfRun(*in);
  for (std::size_t b = 0; b < traits.size(); ++b) {
    SCOPED_TRACE(b);
    const float* least = kept.data() + b * P;
    double every = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < P; ++k) {
      if (b > 0) continue;
      ASSERT_GT(least[k], 0.0f) << k;
      const ScanPlace& at = plan->positions[k];
      const FitOutcome o = FitAtPosition(*in, traits[b].data(), at.g, at.scanpos, from, *fit);
      EXPECT_LE(o.LH, BoundFromBatchLeast(least[k], plan->terms)) << k;
      every = std::max(every, o.LH);
    }
    const std::optional<RestOfScan> passing =
        FitRestOfScan(*in, *plan, traits[b].data(), least, from, -std::numeric_limits<double>::infinity(), *fit);
    ASSERT_TRUE(passing.has_value());
    if (b == 0) {
      EXPECT_EQ(passing->maximum, every);
    }
  }
}

// Traits of the same individuals (here: the real trait scaled and shifted in several ways,
// each with its own terms) as the right-hand-side columns of one product: each trait's
// bounds are those its own plan makes alone, within the product's rounding, and every
// fitted value of each trait lies below its bound.
TEST(PassOverBatch, TraitsOfTheSameIndividualsFromOneProduct) {
  const synthetic::CrossRecipe spec{.individuals = 300, .markers = 120, .groups = 2, .missing = 0.1, .seed = 26};
  const std::unique_ptr<RunInputs> in = test::ReadGeneratedCross(spec, 2.0);
  const std::vector<ScanPlace> places = Places(*in);
  const std::shared_ptr<const PositionTables> tables = MakePositionTables(*in, LikelihoodMode::Checked, places);
  ASSERT_NE(tables, nullptr);
  const auto real = RealTrait(*in);
  const int32_t n = in->NIND;
  std::vector<std::vector<double>> traits;
  for (const auto& [scale, shift] : {std::pair{1.0, 0.0}, {0.5, 2.0}, {3.0, -1.0}, {1.0, 0.25}}) {
    std::vector<double> t(real->TRAIT);
    for (int32_t i = 1; i <= n; ++i) t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i)] * scale + shift;
    traits.push_back(t);
  }
  std::reverse(traits[3].begin() + 1, traits[3].end());  // another order of the values too
  std::vector<std::shared_ptr<const PassOverPlan>> owned;
  std::vector<const PassOverPlan*> plans;
  std::vector<const double*> pointers;
  for (const std::vector<double>& t : traits) {
    owned.push_back(PlanOfValues(*in, tables, places, t.data()));
    ASSERT_NE(owned.back(), nullptr);
    plans.push_back(owned.back().get());
    pointers.push_back(t.data());
  }
  std::vector<float> least;
  BlockScratch scratch;
  BoundsOfTraits(plans, pointers, least, scratch);
  const std::size_t P = places.size();
  ASSERT_EQ(least.size(), P * traits.size());
  const std::unique_ptr<FitState> fit = NewFitState(*in, LikelihoodMode::Checked);
  const CarriedFit from = StartOfRun(*in);
  for (std::size_t b = 0; b < traits.size(); ++b) {
    SCOPED_TRACE(b);
    const std::vector<float> alone = LeastOf(*plans[b], {pointers[b]});
    for (std::size_t k = 0; k < P; k += 7) {
      ASSERT_NEAR(least[b * P + k], alone[k], 1e-4 * std::fabs(alone[k])) << k;
      const FitOutcome o = FitAtPosition(*in, traits[b].data(), places[k].g, places[k].scanpos, from, *fit);
      EXPECT_LE(o.LH, BoundFromBatchLeast(least[b * P + k], plans[b]->terms)) << k;
    }
  }
}

}  // namespace
}  // namespace lodscan

// The permutation test as one unit gives the same outcomes, bit for bit, on one thread and on
// a pool of any size, with any window of jobs ahead, with and without passing over, in every
// likelihood mode, and when a range is split in two parts that start from the stream and the
// fit where the first part ended.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "model/fit_steps.h"
#include "permute/pass_over.h"
#include "permute/permutation_test.h"
#include "permute/trait_column.h"
#include "run/scan_plan.h"
#include "run/scan_world.h"

namespace lodscan {
namespace {

class PermutationUnit : public test::ScanWorld {
 protected:
  std::vector<ScanPlace> Places() const {
    std::vector<ScanPlace> places;
    for (const ScanPosition& at : MakeScanPlan(in).positions) places.push_back({at.g, at.scanpos});
    return places;
  }

  // What the real data's no-QTL fit and scan hand on to the first refit, fitted one by one.
  CarriedFit RealScan() const {
    const std::unique_ptr<FitState> fit = NewFitState(in, LikelihoodMode::Fast);
    const auto y = RealTrait(in);
    CarriedFit carried = FitWithoutQtl(in, y->TRAIT.data(), StartOfRun(in), in.NFREE_FILE, *fit).carried;
    for (const ScanPlace& at : Places()) carried = FitAtPosition(in, y->TRAIT.data(), at.g, at.scanpos, carried, *fit).carried;
    return carried;
  }

  // Every outcome's values and the bits of every point handed on.
  struct Trace {
    std::vector<double> values;
    RandomStream stream;
  };
  static void Keep(std::vector<double>& trace, const PermutationOutcome& o) {
    trace.insert(trace.end(), {static_cast<double>(o.perm), o.LH0, static_cast<double>(o.refitStop), o.LHMAX,
                               static_cast<double>(o.scanStop), static_cast<double>(o.carried.NPAR),
                               static_cast<double>(o.carried.point.ITER)});
    trace.insert(trace.end(), o.carried.point.X + 1, o.carried.point.X + IMAX_PARAMETERS + 1);
    trace.insert(trace.end(), o.carried.point.STEP + 1, o.carried.point.STEP + IMAX_PARAMETERS + 1);
  }

  std::vector<double> Run(int threads, std::optional<int64_t> window, bool passOver, LikelihoodMode mode,
                          int64_t first, int64_t last, RandomStream stream, const CarriedFit& from,
                          PermutationTotals* totals = nullptr) {
    std::unique_ptr<WorkerPool> pool = threads > 1 ? std::make_unique<WorkerPool>(threads - 1) : nullptr;
    const std::shared_ptr<const PassOverPlan> plan = passOver ? MakePassOverPlan(in, mode, Places(), in.ITRAIT) : nullptr;
    PermutationTest test(in, Places(), mode, plan, pool.get(), window);
    std::vector<double> trace;
    test.Run({first, last, in.ITRAIT, stream, from}, [&](const PermutationOutcome& o) { Keep(trace, o); });
    if (totals != nullptr) *totals = test.Totals();
    return trace;
  }
};

bool Same(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

TEST_F(PermutationUnit, EveryWayOfMakingTheRangeGivesTheSameOutcomes) {
  const struct {
    const char* what;
    void (*change)(PermutationUnit&);
    bool planned;  // the premises of passing over hold
  } models[] = {
      {"the example's model", [](PermutationUnit&) {}, true},
      {"gene 1 tied to gene 3, a pair held at 0.2", [](PermutationUnit& t) { t.in.LINK[2] = 4, t.X[5] = 0.2; }, true},
      {"premises broken: a free step beyond 1e290", [](PermutationUnit& t) { t.in.STEP[5] = 1e295, t.in.FREE[5] = 1; },
       false},
      // Each evaluation flips the sign of the variance: a refit starts infeasible and the
      // parameter count drops to 0 for the rest of the run.
      {"a variance tied to its own negative: the count drops to 0 at a refit",
       [](PermutationUnit& t) {
         t.SetParameter(9, 10, 0, 1.0, 0.001, 10.0);
         t.SetParameter(10, -9, 0, 1.0, -10.0, 10.0);
       },
       true},
      {"a step of 100 cM: one position in each group", [](PermutationUnit& t) { t.in.SCANSTEP = 100.0; }, true},
      {"one group at a step of 100 cM: a scan of one position",
       [](PermutationUnit& t) {
         t.SetMap({1, 1, 1, 1, 1, 1}, {0.0, 12.0, 30.0, 50.0, 70.0, 91.0});
         t.in.SCANSTEP = 100.0;
       },
       true},
  };
  constexpr int64_t NPERM = 7;
  for (const auto& model : models) {
    SCOPED_TRACE(model.what);
    SetUp();
    model.change(*this);
    Finish();
    EXPECT_EQ(MakePassOverPlan(in, LikelihoodMode::Fast, Places(), in.ITRAIT) != nullptr, model.planned);
    const CarriedFit from = RealScan();
    // The plain path: one thread, exact values, every position fitted.
    const std::vector<double> expected = Run(1, std::nullopt, false, LikelihoodMode::Exact, 1, NPERM, {}, from);
    ASSERT_EQ(expected.size() % (7 + 2 * IMAX_PARAMETERS), 0u);
    bool dropped = false;
    for (std::size_t k = 5; k < expected.size(); k += 7 + 2 * IMAX_PARAMETERS) dropped = dropped || expected[k] == 0.0;
    EXPECT_EQ(dropped, std::strstr(model.what, "drops") != nullptr);
    for (const LikelihoodMode mode : {LikelihoodMode::Exact, LikelihoodMode::Fast, LikelihoodMode::Checked}) {
      for (const bool passOver : {false, true}) {
        for (const int threads : {1, 2, 3, 5}) {
          // A window of 1 queues only the job asked for: the thread that waits for it helps.
          for (const std::optional<int64_t> window :
               {std::optional<int64_t>(1), std::optional<int64_t>(2), std::optional<int64_t>(7), std::optional<int64_t>()}) {
            if (threads == 1 && window.has_value()) continue;
            EXPECT_TRUE(Same(Run(threads, window, passOver, mode, 1, NPERM, {}, from), expected))
                << "mode " << static_cast<int>(mode) << ", passing over " << passOver << ", " << threads
                << " threads, window " << window.value_or(0);
          }
        }
      }
    }
  }
}

// A range made in two parts, the second from the stream skipped past the first part's draws
// and from what the first part's last permutation handed on: the same outcomes as in one.
TEST_F(PermutationUnit, ARangeSplitInTwoGivesTheSameOutcomes) {
  const CarriedFit from = RealScan();
  for (const int threads : {1, 3}) {
    const std::vector<double> whole = Run(threads, std::nullopt, true, LikelihoodMode::Fast, 1, 9, {}, from);
    std::vector<double> parts = Run(threads, std::nullopt, true, LikelihoodMode::Fast, 1, 4, {}, from);
    const std::size_t per = parts.size() / 4;
    CarriedFit middle{};
    middle.NPAR = static_cast<int32_t>(parts[parts.size() - per + 5]);
    middle.point.ITER = static_cast<int32_t>(parts[parts.size() - per + 6]);
    for (int h = 1; h <= IMAX_PARAMETERS; ++h) {
      middle.point.X[h] = parts[parts.size() - per + 6 + static_cast<std::size_t>(h)];
      middle.point.STEP[h] = parts[parts.size() - per + 6 + IMAX_PARAMETERS + static_cast<std::size_t>(h)];
    }
    RandomStream stream;
    stream.Skip(int64_t{4} * in.NIND);
    const std::vector<double> second = Run(threads, std::nullopt, true, LikelihoodMode::Fast, 5, 9, stream, middle);
    parts.insert(parts.end(), second.begin(), second.end());
    EXPECT_TRUE(Same(parts, whole)) << threads << " threads";
  }
}

// More permutations than one batch: on one thread the bounds pass over most positions, and the
// totals count what was fitted.
TEST_F(PermutationUnit, TotalsCountTheFitsAndThePositionsPassedOver) {
  const CarriedFit from = RealScan();
  PermutationTotals totals;
  const int64_t nperm = BOUND_BATCH + 6;
  Run(1, std::nullopt, true, LikelihoodMode::Fast, 1, nperm, {}, from, &totals);
  const int64_t P = static_cast<int64_t>(Places().size());
  EXPECT_EQ(totals.permutations, nperm);
  EXPECT_EQ(totals.positionFits + totals.passedOver, nperm * P);
  EXPECT_GT(totals.passedOver, nperm * P / 2);
  EXPECT_GT(totals.boundSeconds, 0.0);
  EXPECT_GT(totals.fitSeconds, 0.0);
  Run(1, std::nullopt, false, LikelihoodMode::Fast, 1, 3, {}, from, &totals);
  EXPECT_EQ(totals.positionFits, 3 * P);
  EXPECT_EQ(totals.passedOver, 0);
}

}  // namespace
}  // namespace lodscan

// Slices of a permutation test made apart, in any order, and put together give the outcomes of
// the unsplit test bit for bit; a slice made on a parameter count that no longer held is made
// again in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "model/fit_steps.h"
#include "permute/pass_over.h"
#include "permute/permutation_test.h"
#include "permute/slices.h"
#include "permute/trait_column.h"
#include "run/scan_plan.h"
#include "run/scan_world.h"

namespace lodscan {
namespace {

TEST(SliceBoundsTest, SlicesCoverThePermutationsInOrderWithoutOverlap) {
  const struct {
    int64_t n, permutations;
  } cases[] = {{1, 10}, {3, 10}, {4, 4}, {7, 3}, {5, 1000}, {16, 9999}, {3, 0}};
  for (const auto& c : cases) {
    int64_t next = 1;
    for (int64_t k = 1; k <= c.n; ++k) {
      const SliceBounds s = SliceOf(k, c.n, c.permutations);
      EXPECT_EQ(s.first, next) << k << " of " << c.n;
      EXPECT_GE(s.last, s.first - 1);
      // Sizes differ by at most one.
      EXPECT_LE(s.last - s.first + 1, c.permutations / c.n + 1);
      next = s.last + 1;
    }
    EXPECT_EQ(next, c.permutations + 1) << c.n << " slices of " << c.permutations;
  }
}

class SliceUnit : public test::ScanWorld {
 protected:
  std::vector<ScanPlace> Places() const {
    std::vector<ScanPlace> places;
    for (const ScanPosition& at : MakeScanPlan(in).positions) places.push_back({at.g, at.scanpos});
    return places;
  }

  CarriedFit RealScan() const {
    const std::unique_ptr<FitState> fit = NewFitState(in, LikelihoodMode::Fast);
    const auto y = RealTrait(in);
    CarriedFit carried = FitWithoutQtl(in, y->TRAIT.data(), StartOfRun(in), in.NFREE_FILE, *fit).carried;
    for (const ScanPlace& at : Places()) carried = FitAtPosition(in, y->TRAIT.data(), at.g, at.scanpos, carried, *fit).carried;
    return carried;
  }

  std::unique_ptr<PermutationTest> Test(WorkerPool* pool) const {
    return std::make_unique<PermutationTest>(in, Places(), LikelihoodMode::Fast,
                                             MakePassOverPlan(in, LikelihoodMode::Fast, Places(), in.ITRAIT), pool);
  }
};

// The outcomes' values and what each handed on, compared by their bits.
bool SameOutcomes(const std::vector<PermutationOutcome>& a, const std::vector<PermutationOutcome>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].perm != b[k].perm || std::memcmp(&a[k].LH0, &b[k].LH0, sizeof(double)) != 0 ||
        std::memcmp(&a[k].LHMAX, &b[k].LHMAX, sizeof(double)) != 0 || a[k].refitStop != b[k].refitStop ||
        a[k].scanStop != b[k].scanStop || !SameCarriedFit(a[k].carried, b[k].carried)) {
      return false;
    }
  }
  return true;
}

TEST_F(SliceUnit, SlicesMadeInAnyOrderPutTogetherGiveTheUnsplitOutcomes) {
  const struct {
    const char* what;
    void (*change)(SliceUnit&);
    bool countDrops;
  } models[] = {
      {"the example's model", [](SliceUnit&) {}, false},
      // Each evaluation flips the sign of the variance: a refit starts infeasible and the
      // parameter count drops to 0 for the rest of the run.
      {"a variance tied to its own negative",
       [](SliceUnit& t) {
         t.SetParameter(9, 10, 0, 1.0, 0.001, 10.0);
         t.SetParameter(10, -9, 0, 1.0, -10.0, 10.0);
       },
       true},
      // The variance starts beyond its bound: the real data's fit sets the count to 0 and
      // every later fit keeps the point it is handed.
      {"a start beyond its bound", [](SliceUnit& t) { t.SetParameter(9, 9, 1, 20.0, 0.001, 10.0); }, false},
  };
  constexpr int64_t NPERM = 11;
  for (const auto& model : models) {
    SCOPED_TRACE(model.what);
    SetUp();
    model.change(*this);
    Finish();
    const CarriedFit real = RealScan();
    EXPECT_EQ(real.NPAR == 0, std::strstr(model.what, "beyond") != nullptr);
    for (const int threads : {1, 3}) {
      std::unique_ptr<WorkerPool> pool = threads > 1 ? std::make_unique<WorkerPool>(threads - 1) : nullptr;
      const auto test = Test(pool.get());
      std::vector<PermutationOutcome> whole;
      test->Run({1, NPERM, in.ITRAIT, RandomStream{}, real}, [&](const PermutationOutcome& o) { whole.push_back(o); });
      for (const int64_t n : {1, 2, 3, 5, 11, 13}) {
        // The slices made last first, as parts finishing in any order would be.
        std::vector<SliceResult> slices(static_cast<std::size_t>(n));
        for (int64_t k = n; k >= 1; --k) {
          const SliceBounds b = SliceOf(k, n, NPERM);
          slices[static_cast<std::size_t>(k - 1)] = MakeSlice(*test, in.ITRAIT, RandomStream{}, real, b.first, b.last);
        }
        std::vector<PermutationOutcome> merged;
        const int64_t again = ChainSlices(*test, in.ITRAIT, RandomStream{}, real, slices,
                                          [&](const PermutationOutcome& o) { merged.push_back(o); });
        EXPECT_TRUE(SameOutcomes(merged, whole)) << n << " slices, " << threads << " threads";
        // The premise fails only where the count dropped before a slice's start.
        if (!model.countDrops || n == 1) {
          EXPECT_EQ(again, 0) << n << " slices";
        } else if (n > 2) {
          EXPECT_GT(again, 0) << n << " slices";
        }
      }
    }
  }
}

// A slice's start as it would be made, tampered: the chain notices and makes it again.
TEST_F(SliceUnit, ASliceThatDidNotStartFromWhatWasHandedOnIsMadeAgain) {
  const CarriedFit real = RealScan();
  const auto test = Test(nullptr);
  std::vector<PermutationOutcome> whole;
  test->Run({1, 6, in.ITRAIT, RandomStream{}, real}, [&](const PermutationOutcome& o) { whole.push_back(o); });
  std::vector<SliceResult> slices{MakeSlice(*test, in.ITRAIT, RandomStream{}, real, 1, 3),
                                  MakeSlice(*test, in.ITRAIT, RandomStream{}, real, 4, 6)};
  slices[1].start.point.X[1] += 0.5;
  slices[1].outcomes[0].LHMAX = 1e9;
  std::vector<PermutationOutcome> merged;
  EXPECT_EQ(ChainSlices(*test, in.ITRAIT, RandomStream{}, real, slices,
                        [&](const PermutationOutcome& o) { merged.push_back(o); }),
            1);
  EXPECT_TRUE(SameOutcomes(merged, whole));
}

}  // namespace
}  // namespace lodscan

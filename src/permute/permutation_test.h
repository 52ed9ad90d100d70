// The permutation test as one unit: a range of permutations of a trait, fitted and handed over in order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/function_ref.h"
#include "core/run_inputs.h"
#include "core/worker_pool.h"
#include "model/fit_state.h"
#include "model/fit_steps.h"
#include "permute/pass_over.h"
#include "permute/shuffle.h"

namespace lodscan {

// The stream as it stands before permutation perm's draws (perm >= 1), n draws per
// permutation, from `origin`, the stream before permutation 1's.
RandomStream StreamBefore(RandomStream origin, int64_t perm, int32_t n);

// Whether two fits hand on the same: the count, the cycle count and the bits of every value
// and step.
bool SameCarriedFit(const CarriedFit& a, const CarriedFit& b);

// Which permutations to make and what they start from: permutations first..last of trait
// column `trait` (the run's analysed trait; each permutation gives every individual one
// saved row), `stream` the random stream as it stands before permutation first's draws, and
// `from` what the fit before permutation first's refit handed on (the real data's scan's last
// fit for the first permutation of a run).
struct PermutationRange {
  int64_t first = 1;
  int64_t last = 0;
  int32_t trait = 1;
  RandomStream stream{};
  CarriedFit from{};
};

// One permutation's result: its no-QTL refit's LH0 (and stop), the largest of LH0 and its
// silent scan's values (and the scan's stop), and what the scan's last fit hands on.
struct PermutationOutcome {
  int64_t perm = 0;
  double LH0 = 0.0;
  FitStop refitStop = FitStop::None;
  double LHMAX = 0.0;
  FitStop scanStop = FitStop::None;
  CarriedFit carried{};
};

// What the permutations handed over cost: scan fits besides the refits (the checking mode's
// extra fits of passed-over positions not counted), positions passed over by their bounds,
// and the seconds the threads spent on the batches' bounds and on fits.
struct PermutationTotals {
  int64_t permutations = 0;
  int64_t positionFits = 0;
  int64_t passedOver = 0;
  double boundSeconds = 0.0;
  double fitSeconds = 0.0;
};

// Every permutation: the no-QTL refit from what the fit before it handed on, then the silent
// scan of `positions`: the last position first (it hands on to the next refit), the others
// by their bounds when a plan is given (batches of BOUND_BATCH permutations drawn ahead, the
// bounds of a batch from one product), else every position in scan order. With a pool the
// work ahead is queued on it (at least `window` jobs, default DefaultFitWindow) on the
// assumption that no fit changes the parameter count; every outcome is checked against what
// the run hands on when it is taken, and the rest is made on the calling thread should they
// differ. The outcomes are the same bits whatever the pool.
class PermutationTest {
 public:
  PermutationTest(const RunInputs& in, std::vector<ScanPlace> positions, LikelihoodMode mode,
                  std::shared_ptr<const PassOverPlan> plan, WorkerPool* pool,
                  std::optional<int64_t> window = std::nullopt);
  ~PermutationTest();
  PermutationTest(const PermutationTest&) = delete;
  PermutationTest& operator=(const PermutationTest&) = delete;

  // Makes the range's permutations and hands each outcome to `take` on the calling thread, in
  // order. An outcome with a stop is the last one handed over.
  void Run(const PermutationRange& range, FunctionRef<void(const PermutationOutcome&)> take);

  PermutationTotals Totals() const;

  // What permutation `perm` of trait column `trait` hands on to the refit after it when its
  // refit handed `from` on to its scan: the fit of its last scan position, which starts from
  // `from` with the values and steps in use set back to their saved start (all of them kept
  // once the count is 0), and depends on nothing else. `origin` is the stream before the
  // first permutation's draws. One fit, on the calling thread; perm >= 1.
  CarriedFit HandedOn(int64_t perm, int32_t trait, RandomStream origin, const CarriedFit& from);

  // The stream's draws per permutation: one per individual of the table.
  int32_t Draws() const;

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

}  // namespace lodscan

// Where the run's fits come from, asked for one by one in the order the run reports them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "run/fit_steps.h"
#include "run/pass_over.h"
#include "run/trait_column.h"

namespace lodscan {

// The run asks for every fit in its serial order: the no-QTL fit of the real data, the
// scan positions of the real data (permutation 0), then for each permutation p its no-QTL
// refit and its scan positions. A position is named by its index in the scan (0, 1, ...).
// `from` is what the fit before it handed on; a source gives exactly the outcome that
// fitting from `from` gives.
// A silent scan's outcome: the largest value of its positions, and what it hands on.
struct SilentScanOutcome {
  double maxLH;
  CarriedFit carried;
};

class FitSource {
 public:
  virtual ~FitSource() = default;

  virtual FitOutcome NullFit(int64_t perm, const TraitColumn& y, const CarriedFit& from, int64_t nfree) = 0;

  virtual FitOutcome PositionFit(int64_t perm, int64_t index, const TraitColumn& y, int32_t g, double scanpos,
                                 const CarriedFit& from) = 0;

  // The permutation test begins: nperm permutations, with the scan of `positions` positions
  // per permutation, their columns drawn from `columns`; `plan` (null: none) lets the
  // silent scans pass over positions.
  virtual void StartPermutations(int64_t nperm, int64_t positions, PermutationColumns& columns,
                                 std::shared_ptr<const PassOverPlan> plan) = 0;

  // The silent scan of permutation perm from `from`, passing over positions: the largest
  // value of its positions and what its last position hands on. None when this scan is to
  // be fitted position by position (no plan, or a parameter count other than the run's).
  virtual std::optional<SilentScanOutcome> PassingOverScan(int64_t perm, const TraitColumn& y,
                                                           const CarriedFit& from) = 0;
};

// Fits each one when it is asked for, on the calling thread.
std::unique_ptr<FitSource> SerialFits(const RunInputs& in, LikelihoodMode mode);

// How many fits ParallelFits keeps queued ahead of the one the run asks for, by default.
inline int64_t DefaultFitWindow(int threads) { return std::max<int64_t>(64, int64_t{32} * threads); }

// Fits ahead on `threads` threads (threads - 1 workers, and the calling thread while it waits
// for an outcome) and hands the outcomes over in order. The scheduler walks the scan's plan
// and keeps `window` fits (at least 1; none given: DefaultFitWindow) queued from the one
// the run asks for.
std::unique_ptr<FitSource> ParallelFits(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, int threads,
                                        LikelihoodMode mode, std::optional<int64_t> window = std::nullopt);

}  // namespace lodscan

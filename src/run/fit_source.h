// Where the real data's fits come from, asked for one by one in the order the run reports them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/worker_pool.h"
#include "model/fit_steps.h"
#include "permute/trait_column.h"
#include "run/scan_plan.h"

namespace lodscan {

// The run asks for the real data's fits in its serial order: the no-QTL fit, then the scan
// positions by their index in the scan (0, 1, ...). `from` is what the fit before it handed
// on; a source gives exactly the outcome that fitting from `from` gives. (The permutation
// test makes its own fits: permute/permutation_test.h.)
class FitSource {
 public:
  virtual ~FitSource() = default;

  virtual FitOutcome NullFit(const TraitColumn& y, const CarriedFit& from, int64_t nfree) = 0;

  virtual FitOutcome PositionFit(int64_t index, const TraitColumn& y, int32_t g, double scanpos,
                                 const CarriedFit& from) = 0;
};

// Fits each one when it is asked for, on the calling thread.
std::unique_ptr<FitSource> SerialFits(const RunInputs& in, LikelihoodMode mode);

// Fits the scan's positions ahead on the pool (its workers, and the calling thread while it
// waits for an outcome) and hands the outcomes over in order, keeping `window` fits (at least
// 1; none given: DefaultFitWindow) queued from the one the run asks for.
std::unique_ptr<FitSource> ParallelFits(const RunInputs& in, std::shared_ptr<const ScanPlan> plan, WorkerPool& pool,
                                        LikelihoodMode mode, std::optional<int64_t> window = std::nullopt);

}  // namespace lodscan

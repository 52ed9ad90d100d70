// The real data's scan of one trait of many, fitting only the groups whose bounds let their peak reach the least LOD.
#include "run/bounded_scan.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "run/scan_peaks.h"

namespace lodscan {

namespace {

constexpr double NOT_FITTED = -std::numeric_limits<double>::infinity();

// The value every position of a group passed over lies below: LH0 + minLod - LOD_MARGIN, less
// a few units of LH0's last place for the rounding of the sum.
double GroupLimit(double LH0, double minLod) {
  const double value = LH0 + (minLod - LOD_MARGIN);
  return value - 4.0 * (std::nextafter(std::fabs(LH0), std::numeric_limits<double>::infinity()) - std::fabs(LH0));
}

[[noreturn]] void BoundBroken(const ScanPlace& at, double lh, double limit) {
  std::fprintf(stderr,
               "lodscan: checking mode: the position %.17g of group %d, passed over below %.17g, reaches %.17g\n",
               at.scanpos, static_cast<int>(at.g), limit, lh);
  std::abort();
}

}  // namespace

bool BoundedScan(const RunInputs& in, const PassOverPlan& plan, const std::vector<int64_t>& groupEnds,
                 const TraitColumn& y, double LH0, double minLod, LikelihoodMode mode, CarriedFit& carried,
                 std::vector<double>& LH, int64_t* passed, const float* least) {
  const std::size_t P = plan.positions.size();
  if (P == 0 || groupEnds.empty() || static_cast<std::size_t>(groupEnds.back()) != P) return false;
  BatchBounds batch;
  if (least == nullptr) {
    const double* traits[1] = {y.TRAIT.data()};
    StartBatch(plan, traits, 1, batch);
    BlockScratch scratch;
    for (int64_t block = 0; block < plan.Blocks(); ++block) BoundsOfBlock(plan, block, batch, scratch);
    least = batch.least.data();
  }
  const double limit = GroupLimit(LH0, minLod);
  const float threshold = PassingThreshold(plan, limit);
  const std::unique_ptr<FitState> fit = NewFitState(in, mode);
  const CarriedFit from = carried;
  LH.assign(P, NOT_FITTED);
  // Position k fitted from what the no-QTL fit handed on; false on a stop or a new count.
  const auto fitAt = [&](std::size_t k) {
    const FitOutcome outcome = FitAtPlannedPosition(in, plan, k, y.TRAIT.data(), from, *fit);
    if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR) return false;
    LH[k] = outcome.LH;
    if (k + 1 == P) carried = outcome.carried;
    return true;
  };
  std::size_t first = 0;
  for (const int64_t end : groupEnds) {
    const std::size_t last = static_cast<std::size_t>(end);
    bool reaches = false;
    for (std::size_t k = first; k < last && !reaches; ++k) reaches = !(least[k] > threshold);
    if (!reaches && passed != nullptr) ++*passed;
    for (std::size_t k = first; k < last; ++k) {
      if (reaches || k + 1 == P) {
        if (!fitAt(k)) return false;
      } else if (mode == LikelihoodMode::Checked) {
        const FitOutcome outcome = FitAtPlannedPosition(in, plan, k, y.TRAIT.data(), from, *fit);
        if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR || !(outcome.LH < limit) ||
            LodAsWritten(outcome.LH - LH0) >= minLod) {
          BoundBroken(plan.positions[k], outcome.LH, limit);
        }
      }
    }
    first = last;
  }
  return true;
}

}  // namespace lodscan

// The real data's scan of one trait of many, fitting only the groups whose bounds let their peak reach the least LOD.
#include "run/bounded_scan.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "run/scan_peaks.h"
#include "run/trait_tables.h"

namespace lodscan {

namespace {

constexpr double NOT_FITTED = -std::numeric_limits<double>::infinity();

// base + shift, lowered by 4 units in the last place of |base|: at or below the real sum.
double Below(double base, double shift) {
  const double value = base + shift;
  return value - 4.0 * (std::nextafter(std::fabs(base), std::numeric_limits<double>::infinity()) - std::fabs(base));
}

// The LOD as written, in units of its fifth decimal (-infinity for a position not fitted: below all).
double WrittenUnits(double lh, double LH0) {
  return lh == NOT_FITTED ? NOT_FITTED : std::round(LodAsWritten(lh - LH0) * 1e5);
}

// The value every position of a group passed over lies below: LH0 + minLod - LOD_MARGIN, less
// a few units of LH0's last place for the rounding of the sum.
double GroupLimit(double LH0, double minLod) { return Below(LH0, minLod - LOD_MARGIN); }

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
  const auto below = [&](std::size_t k, double value) { return least[k] > PassingThreshold(plan, value); };
  const auto check = [&](std::size_t k, const std::function<bool(double)>& holds, double limitShown) {
    if (mode != LikelihoodMode::Checked) return;
    const FitOutcome outcome = FitAtPlannedPosition(in, plan, k, y.TRAIT.data(), from, *fit);
    if (outcome.stop != FitStop::None || outcome.carried.NPAR != from.NPAR || !holds(outcome.LH)) {
      BoundBroken(plan.positions[k], outcome.LH, limitShown);
    }
  };
  // A group that can reach minLod: its positions fitted highest bound first until the others'
  // bounds lie LOD_MARGIN and more below the largest value fitted (their LODs are then written
  // below the peak's); then out from the peak on either side, each position fitted unless its
  // bound lies 1.5 + LOD_MARGIN and more below the peak's value (it is then the interval's end).
  const auto fitGroup = [&](std::size_t first, std::size_t last) {
    std::vector<std::size_t> order;
    for (std::size_t k = first; k < last; ++k) order.push_back(k);
    const auto key = [&](std::size_t k) { return std::isnan(least[k]) ? -INFINITY : least[k]; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    double top = NOT_FITTED;
    std::size_t at = 0;
    for (; at < order.size(); ++at) {
      const std::size_t k = order[at];
      if (top != NOT_FITTED && below(k, Below(top, -LOD_MARGIN))) break;
      if (!fitAt(k)) return false;
      top = std::max(top, LH[k]);
    }
    const double peakLimit = Below(top, -LOD_MARGIN);
    for (std::size_t j = at; j < order.size(); ++j) {
      check(order[j], [&](double lh) { return lh < peakLimit && WrittenUnits(lh, LH0) < WrittenUnits(top, LH0); },
            peakLimit);
    }
    std::size_t peak = first;
    for (std::size_t k = first; k < last; ++k) {
      if (WrittenUnits(LH[k], LH0) > WrittenUnits(LH[peak], LH0)) peak = k;
    }
    const double fallLimit = Below(LH[peak], -(INTERVAL_DROP + LOD_MARGIN));
    const double topUnits = WrittenUnits(LH[peak], LH0);
    const auto fallen = [&](double lh) { return topUnits - WrittenUnits(lh, LH0) >= INTERVAL_DROP * 1e5; };
    // Walks from the peak by `step` to the interval's end; false on a fit's stop.
    const auto walk = [&](std::ptrdiff_t step) {
      for (std::ptrdiff_t k = static_cast<std::ptrdiff_t>(peak) + step;
           k >= static_cast<std::ptrdiff_t>(first) && k < static_cast<std::ptrdiff_t>(last); k += step) {
        const auto q = static_cast<std::size_t>(k);
        if (LH[q] == NOT_FITTED) {
          if (below(q, fallLimit)) {
            check(q, [&](double lh) { return lh < fallLimit && fallen(lh); }, fallLimit);
            return true;
          }
          if (!fitAt(q)) return false;
        }
        if (fallen(LH[q])) return true;
      }
      return true;
    };
    return walk(-1) && walk(1);
  };
  std::size_t first = 0;
  for (const int64_t end : groupEnds) {
    const std::size_t last = static_cast<std::size_t>(end);
    bool reaches = false;
    for (std::size_t k = first; k < last && !reaches; ++k) reaches = !(least[k] > threshold);
    if (!reaches && passed != nullptr) ++*passed;
    if (reaches && !fitGroup(first, last)) return false;
    for (std::size_t k = first; k < last; ++k) {
      if (k + 1 == P) {
        if (LH[k] == NOT_FITTED && !fitAt(k)) return false;
      } else if (!reaches && mode == LikelihoodMode::Checked) {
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

// Sizing of one fit's tables for the run's counts.
#include "model/fit_state.h"

#include "optimize/maximize.h"

#include <algorithm>
#include <cstddef>

namespace lodscan {

FitState::FitState() { SizeFitState(*this, START_IND, START_MARK); }

void SizeFitState(FitState& fit, int32_t nind, int32_t nmark) {
  const std::size_t n = static_cast<std::size_t>(std::max(nind, 0));
  const std::size_t m = static_cast<std::size_t>(std::max(nmark, 0));
  fit.PQ.Size(NSLOT + 1, static_cast<int32_t>(n) + 1);
  LikelihoodWork& work = fit.work;
  work.GROUP.assign(n + 1, 0);
  work.groups.assign(std::max<std::size_t>(n, 1), TraitGroup{});
  work.residuals.assign(n + 1, 0.0);
  std::size_t slots = 16;
  while (slots <= 4 * n) slots *= 2;
  work.firstMember.assign(slots, 0);
  // Room for four tables of the groups when there are at most a quarter as many as individuals.
  work.sums.assign(std::max<std::size_t>(n, 1) + 3, 0.0L);
  work.sumA.assign(std::max<std::size_t>(n, 1) + 3, 0.0L);
  work.sumD.assign(std::max<std::size_t>(n, 1) + 3, 0.0L);
  work.counts.assign(std::max<std::size_t>(n, 1) + 3, 0);
  work.aheadE.assign(std::max<std::size_t>(n, 1) * (EXACT_AHEAD + 1), 0.0);
  work.residualsKept = false;
  work.fastDensityCount = 0;
  work.fastDensityNext = 0;
  fit.FRACTION.assign(m + 1, 0.0);
  fit.FORMED.assign(m + 1, 0);
}

}  // namespace lodscan

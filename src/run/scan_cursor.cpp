// The positions of a genome scan, group by group, made by repeated extended-precision sums.
#include "run/scan_cursor.h"

namespace lodscan {

bool HoldsFixedGene(const RunInputs& in, int32_t g) {
  // Bounded by MAX_FIX as well as NFIX, so FIXGRP is never read past its end.
  for (int32_t j = 1; j <= in.NFIX && j <= MAX_FIX; ++j) {
    if (in.FIXGRP[j] == g) return true;
  }
  return false;
}

bool AdvanceScanPosition(double& scanpos, double step, double finish) {
  // The comparison uses the unrounded long double sum, so a sum just above finish ends the group
  // even if it rounds down to finish.
  const long double sum = static_cast<long double>(scanpos) + static_cast<long double>(step);
  scanpos = static_cast<double>(sum);
  return sum <= static_cast<long double>(finish);
}

int32_t MarkerAtOrBefore(const RunInputs& in, int32_t g, double scanpos) {
  int32_t k = in.GRPEND[g - 1] + 1;
  while (k <= in.GRPEND[g] && in.POS[k] <= scanpos) ++k;
  return k - 1;
}

bool ScanCursor::EnterNextGroup() {
  for (++g_; g_ <= in_->NGROUP; ++g_) {
    if (HoldsFixedGene(*in_, g_)) continue;
    start_ = in_->POS[in_->GRPEND[g_ - 1] + 1];
    finish_ = in_->POS[in_->GRPEND[g_]];
    scanpos_ = start_;
    // A group whose last marker lies before its first still returns true (a Group step) but yields
    // no Position.
    atGroupStart_ = !(finish_ < start_);
    inGroup_ = atGroupStart_;
    return true;
  }
  return false;
}

ScanCursor::Step ScanCursor::Next() {
  if (atGroupStart_) {
    atGroupStart_ = false;
    return Step::Position;
  }
  // Each later call adds SCANSTEP; the first sum past finish drops inGroup_, so the next group is
  // entered.
  if (inGroup_ && AdvanceScanPosition(scanpos_, in_->SCANSTEP, finish_)) return Step::Position;
  inGroup_ = false;
  return EnterNextGroup() ? Step::Group : Step::End;
}

}  // namespace lodscan

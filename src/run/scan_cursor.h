// The positions of a genome scan, group by group, made by repeated extended-precision sums.
#pragma once

#include <cstdint>

#include "core/run_inputs.h"

namespace lodscan {

// Whether group g holds a fixed gene (such a group is not scanned).
bool HoldsFixedGene(const RunInputs& in, int32_t g);

// Calls f(g, start, finish) for every group g without a fixed gene, in order: start and
// finish are the positions of its first and last marker.
template <class F>
void ForEachScannedGroup(const RunInputs& in, F f) {
  for (int32_t g = 1; g <= in.NGROUP; ++g) {
    if (!HoldsFixedGene(in, g)) f(g, in.POS[in.GRPEND[g - 1] + 1], in.POS[in.GRPEND[g]]);
  }
}

// The next scan position after scanpos: the sum is formed with a 64-bit mantissa and
// compared with finish before it is rounded into scanpos. Returns whether it is a position.
bool AdvanceScanPosition(double& scanpos, double step, double finish);

// Index of the last marker of group g whose position is at or before scanpos (scan
// positions start at the group's first marker, so there always is one).
int32_t MarkerAtOrBefore(const RunInputs& in, int32_t g, double scanpos);

// Walks the scan: every group without a fixed gene in order, and within a group every
// position from its first marker while the sums stay at or below its last marker. A group
// whose last marker lies before its first is entered (it has a header) but has no position.
class ScanCursor {
 public:
  explicit ScanCursor(const RunInputs& in) : in_(&in) {}

  enum class Step { Group, Position, End };

  // Moves to the next group entry or position. After Group: group(), start(), finish();
  // after Position: group() and SCANPOS().
  Step Next();

  int32_t group() const { return g_; }
  double start() const { return start_; }
  double finish() const { return finish_; }
  double SCANPOS() const { return scanpos_; }

 private:
  bool EnterNextGroup();

  const RunInputs* in_;
  int32_t g_ = 0;
  double start_ = 0.0;
  double finish_ = 0.0;
  double scanpos_ = 0.0;
  bool atGroupStart_ = false;  // the group was entered; its first position comes next
  bool inGroup_ = false;
};

}  // namespace lodscan

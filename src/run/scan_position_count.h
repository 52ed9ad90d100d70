// Counting the positions a scan step gives over the groups to be scanned, without fitting.
#pragma once

#include <cstdint>

#include "core/run_inputs.h"
#include "report/console.h"

namespace lodscan {

// A step that gives more positions than this is refused at the step prompt. Every position
// is a whole fit and a line of the result file (and is fitted again in every permutation),
// so a scan beyond it would run for days and fill the disk with its result file.
inline constexpr int64_t MAX_SCAN_POSITIONS = 1000000;

// Positions of one group from start to finish with a step above 0, made as the scan makes
// them (each sum formed with a 64-bit mantissa and compared with finish before it is
// rounded), counted sum by sum; stops counting at `cap`. None when finish < start.
int64_t GroupPositionsBySums(double start, double finish, double step, int64_t cap);

// The number of scan positions that a step which moves the scan (ScanStepMovesScan) gives
// over the groups without a fixed gene, on the run's grid. Counted sum by sum while the
// estimate, the sum of (finish - start) / step + 1 over the groups (plus their marker
// places on the marker grid), is at most twice MAX_SCAN_POSITIONS; above that the
// estimate. Such a step moves every position by at least half of it and at most one and a
// half times it, so above twice the limit the true count is past the limit too (on the
// marker grid, unless markers take over most grid points: a step of under 0.0001 cM on a
// map of markers closer than 0.01 cM, which is refused all the same).
int64_t ScanPositionCount(const RunInputs& in, double step);

// When `step` gives more than MAX_SCAN_POSITIONS positions, writes the message that gives
// their number and returns true (the question is then asked again).
bool RefuseTooManyPositions(Output& out, const RunInputs& in, double step);

}  // namespace lodscan

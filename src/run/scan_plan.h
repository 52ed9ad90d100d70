// The scan's groups and positions, made once when the scan step is accepted.
#pragma once

#include <cstdint>
#include <vector>

#include "core/run_inputs.h"

namespace lodscan {

// A scan position: group g at SCANPOS, and the last marker of the group at or before it
// (the marker interval the position lies in, as its result line names it).
struct ScanPosition {
  int32_t g;
  double scanpos;
  int32_t marker;
};

// A group the scan enters (it has a header), with its first and last marker's positions
// and its positions [first, end) in the plan's list (none when finish < start).
struct ScanGroup {
  int32_t g;
  double start;
  double finish;
  int64_t first;
  int64_t end;
};

// Every group without a fixed gene in order, and their positions in scan order: the index
// of a position in `positions` is its index in every scan of the run. GenomeScan and the
// fits' scheduler walk it.
struct ScanPlan {
  std::vector<ScanGroup> groups;
  std::vector<ScanPosition> positions;
};

// The plan of the run's scan step on the run's grid (at most MAX_SCAN_POSITIONS positions:
// the step prompt refuses more). On the marker grid a group's positions are its steps,
// each within MARKER_SNAP_CM of a marker moved onto it, and its markers' places, ascending
// and each once (marker_grid.h). Throws std::bad_alloc when the memory cannot be had.
ScanPlan MakeScanPlan(const RunInputs& in);

}  // namespace lodscan

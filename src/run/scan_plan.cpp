// The scan's groups and positions, made once when the scan step is accepted.
#include "run/scan_plan.h"

#include "run/marker_grid.h"
#include "run/scan_cursor.h"

namespace lodscan {

namespace {

// On the marker grid a group's positions are made once its grid is known.
void AddMarkerGridPositions(const RunInputs& in, const std::vector<double>& grid, ScanPlan& plan) {
  ScanGroup& group = plan.groups.back();
  for (double scanpos : GroupPositionsWithMarkers(grid, MarkerPlaces(in, group.g, group.start, group.finish))) {
    plan.positions.push_back({group.g, scanpos, MarkerAtOrBefore(in, group.g, scanpos)});
  }
  group.end = static_cast<int64_t>(plan.positions.size());
}

}  // namespace

ScanPlan MakeScanPlan(const RunInputs& in) {
  ScanPlan plan;
  const bool markers = in.grid == ScanGrid::Markers;
  std::vector<double> grid;  // the marker grid's points of the group entered last
  ScanCursor cursor(in);
  for (ScanCursor::Step step; (step = cursor.Next()) != ScanCursor::Step::End;) {
    if (step == ScanCursor::Step::Group) {
      if (markers && !plan.groups.empty()) AddMarkerGridPositions(in, grid, plan);
      grid.clear();
      const auto count = static_cast<int64_t>(plan.positions.size());
      plan.groups.push_back({cursor.group(), cursor.start(), cursor.finish(), count, count});
      continue;
    }
    if (markers) {
      grid.push_back(cursor.SCANPOS());
      continue;
    }
    const double scanpos = cursor.SCANPOS();
    plan.positions.push_back({cursor.group(), scanpos, MarkerAtOrBefore(in, cursor.group(), scanpos)});
    plan.groups.back().end = static_cast<int64_t>(plan.positions.size());
  }
  if (markers && !plan.groups.empty()) AddMarkerGridPositions(in, grid, plan);
  return plan;
}

}  // namespace lodscan

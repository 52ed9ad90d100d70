// The marker grid: grid points moved onto markers within 0.005 cM, marker places joined, counts as the plan's.
#include "run/marker_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "run/scan_plan.h"
#include "run/scan_position_count.h"

namespace lodscan {
namespace {

TEST(MarkerGrid, GridPointsNearAMarkerMoveOntoIt) {
  // Places exact in binary, so that the distances below are exact too.
  const std::vector<double> markers = {1.0, 1.0078125, 3.0};
  const struct {
    double p;
    double expected;
  } cases[] = {
      {0.5, 0.5},
      {0.996, 1.0},
      {1.0, 1.0},
      {1.003, 1.0},
      {1.00390625, 1.0},  // as near to both: the lower
      {1.0045, 1.0078125},
      {1.012, 1.0078125},
      {1.0131, 1.0131},  // 0.0053 beyond the marker below
      {2.9949, 2.9949},
      {2.996, 3.0},
      {3.5, 3.5},
  };
  std::size_t next = 0;
  for (const auto& c : cases) {
    const std::size_t k = MarkerNear(c.p, markers, next);
    EXPECT_EQ(k < markers.size() ? markers[k] : c.p, c.expected) << c.p;
  }
  // The grid points, moved and joined with the markers, ascending and each place once.
  EXPECT_EQ(GroupPositionsWithMarkers({0.0, 0.5, 0.998, 1.5, 2.0, 2.5, 2.997}, markers),
            (std::vector<double>{0.0, 0.5, 1.0, 1.0078125, 1.5, 2.0, 2.5, 3.0}));
}

std::unique_ptr<RunInputs> GroupsWithMarkers(const std::vector<std::vector<double>>& groups) {
  auto in = std::make_unique<RunInputs>();
  in->grid = ScanGrid::Markers;
  in->NGROUP = static_cast<int32_t>(groups.size());
  int16_t m = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (double pos : groups[g]) in->POS[static_cast<std::size_t>(++m)] = pos;
    in->GRPEND[g + 1] = m;
  }
  in->NMARK = m;
  return in;
}

// Counting without making the plan gives the plan's own number of positions, also where
// markers take over many grid points (steps far below 0.005 cM), sit at one place, lie
// off the group's range (a group out of order) or where a group runs backwards.
TEST(MarkerGrid, CountIsThePlansNumberOfPositions) {
  const auto in = GroupsWithMarkers({{0.0, 7.3, 7.3, 12.503, 30.1}, {5.0, 2.0, 40.0}, {9.0, 3.0}, {1.0}});
  for (double step : {100.0, 5.0, 2.5, 1.0, 0.01, 0.003, 0.001, 1e-4}) {
    in->SCANSTEP = step;
    const ScanPlan plan = MakeScanPlan(*in);
    EXPECT_EQ(ScanPositionCount(*in, step), static_cast<int64_t>(plan.positions.size())) << step;
    // Ascending within each group, each place once, from the first marker to the last.
    for (const ScanGroup& group : plan.groups) {
      for (int64_t k = group.first; k < group.end; ++k) {
        const double at = plan.positions[static_cast<std::size_t>(k)].scanpos;
        EXPECT_GE(at, group.start);
        EXPECT_LE(at, group.finish);
        if (k > group.first) {
          EXPECT_LT(plan.positions[static_cast<std::size_t>(k - 1)].scanpos, at) << step;
        }
      }
    }
  }
  in->SCANSTEP = 2.5;
  const ScanPlan plan = MakeScanPlan(*in);
  std::vector<double> group2;
  for (int64_t k = plan.groups[1].first; k < plan.groups[1].end; ++k) {
    group2.push_back(plan.positions[static_cast<std::size_t>(k)].scanpos);
  }
  // From 5 to 40 cM: the marker at 2 cM lies before the group's first marker, not scanned.
  EXPECT_EQ(group2.front(), 5.0);
  EXPECT_EQ(group2.size(), 15u);
  EXPECT_EQ(plan.groups[2].first, plan.groups[2].end) << "a group running backwards has no position";
}

// On the default grid nothing changes: the count and the plan are those of the steps alone.
TEST(MarkerGrid, DefaultGridIsTheStepsAlone) {
  const auto in = GroupsWithMarkers({{0.0, 7.3, 12.503}});
  in->grid = ScanGrid::Default;
  in->SCANSTEP = 2.5;
  EXPECT_EQ(MakeScanPlan(*in).positions.size(), 6u);
  EXPECT_EQ(ScanPositionCount(*in, 2.5), 6);
  in->grid = ScanGrid::Markers;
  EXPECT_EQ(ScanPositionCount(*in, 2.5), 7);
}

}  // namespace
}  // namespace lodscan

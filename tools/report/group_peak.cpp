// The largest peak of a group's LOD profile and its interval: the stretch around it, a LOD-drop or a Bayes interval.
#include "report/group_peak.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace lodscan::report_tool {

namespace {

// LODs are written with five decimals: in units of 0.00001 they are whole numbers.
long long LodUnits(double lod) { return std::llround(lod * 1e5); }

// Returns the first index with the largest LOD. The strict > keeps the earlier of any tie, and tie
// means equal in units of 0.00001: 3.200001 and 3.2 both round to 320000, so the earlier of them
// stays the peak.
size_t PeakIndex(const std::vector<ScanPoint>& points) {
  size_t best = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    if (LodUnits(points[i].lod) > LodUnits(points[best].lod)) best = i;
  }
  return best;
}

class Drop {
 public:
  Drop(const std::vector<ScanPoint>& points, size_t peak, double drop)
      : top_(LodUnits(points[peak].lod)), drop_(LodUnits(drop)) {}
  bool Fallen(const ScanPoint& p) const { return top_ - LodUnits(p.lod) >= drop_; }

 private:
  long long top_, drop_;
};

// Each walk stops on the first fallen point and takes it as the interval's end, or stops at the
// group's first or last position. A second hill beyond a fallen point is never reached. toEnd is
// set only when high reached the last index and that last point has not fallen.
void Stretch(const std::vector<ScanPoint>& points, const Drop& drop, GroupPeak& peak) {
  size_t low = peak.index, high = peak.index;
  while (low > 0 && !drop.Fallen(points[low])) --low;
  while (high + 1 < points.size() && !drop.Fallen(points[high])) ++high;
  peak.from = points[low].position;
  peak.to = points[high].position;
  peak.toEnd = !drop.Fallen(points.back()) && high + 1 == points.size();
}

// Walks inward from both ends rather than outward from the peak. Every dip that lies between two
// points still within the drop is therefore bridged.
void LodDrop(const std::vector<ScanPoint>& points, const Drop& drop, GroupPeak& peak) {
  size_t low = 0, high = points.size() - 1;
  while (drop.Fallen(points[low])) ++low;  // the peak itself never falls
  while (drop.Fallen(points[high])) --high;
  // Set before the widening below. Otherwise moving high out by one would put it on the last index
  // even when that last point has fallen.
  peak.toEnd = high + 1 == points.size();
  // For example, LODs 1, 3, 4.5, 3.5, 2 with a drop of 1.5 leave indices 2..3 unfallen. Each end
  // then moves out by one where there is room, so the interval is 1..4.
  if (low > 0) --low;
  if (high + 1 < points.size()) ++high;
  peak.from = points[low].position;
  peak.to = points[high].position;
}

// A single position has no width and the total would be zero. So it is its own interval, handled
// before any division.
void Bayes(const std::vector<ScanPoint>& points, GroupPeak& peak) {
  const size_t n = points.size();
  if (n == 1) {
    peak.from = peak.to = points[0].position;
    return;
  }
  // 10^(LOD - peak LOD): the same shares as 10^LOD, without overflow at large LODs.
  std::vector<long double> area(n);
  long double total = 0;
  for (size_t i = 0; i < n; ++i) {
    const double left = points[i == 0 ? 0 : i - 1].position, right = points[i + 1 == n ? n - 1 : i + 1].position;
    // Inner points get half the distance between their neighbours; the end points get the whole
    // distance to their one neighbour. Positions 0, 2 and 6 give widths 2, 3 and 4.
    const double width = (i == 0 || i + 1 == n) ? right - left : (right - left) / 2;
    area[i] = std::pow(10.0L, static_cast<long double>(points[i].lod - peak.lod)) * width;
    total += area[i];
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Highest LOD first, compared on the raw values. The stable sort keeps equal LODs in position
  // order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return points[a].lod > points[b].lod; });
  long double sum = 0;
  size_t low = order[0], high = order[0];
  // The first point is always taken. The interval spans the lowest to the highest index taken, so
  // gaps between the taken points lie inside it.
  for (size_t i : order) {
    low = std::min(low, i);
    high = std::max(high, i);
    sum += area[i] / total;
    if (sum >= static_cast<long double>(BAYES_PROBABILITY)) break;
  }
  peak.from = points[low].position;
  peak.to = points[high].position;
}

}  // namespace

// Throws std::invalid_argument on an empty group. The Bayes rule ignores rule.drop.
GroupPeak FindGroupPeak(const std::vector<ScanPoint>& points, const IntervalRule& rule) {
  if (points.empty()) throw std::invalid_argument("a group without positions has no peak");
  GroupPeak peak;
  peak.index = PeakIndex(points);
  const ScanPoint& p = points[peak.index];
  peak.position = p.position;
  peak.lod = p.lod;
  peak.marker = p.marker;
  switch (rule.kind) {
    case IntervalKind::Stretch: Stretch(points, Drop(points, peak.index, rule.drop), peak); break;
    case IntervalKind::LodDrop: LodDrop(points, Drop(points, peak.index, rule.drop), peak); break;
    case IntervalKind::Bayes: Bayes(points, peak); break;
  }
  return peak;
}

}  // namespace lodscan::report_tool

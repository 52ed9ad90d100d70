// The largest peak of a group's LOD profile and its 1.5-LOD support interval.
#include "report/group_peak.h"

#include <cmath>
#include <stdexcept>

namespace lodscan::report_tool {

namespace {

// LODs are written with five decimals: in units of 0.00001 they are whole numbers.
long long LodUnits(double lod) { return std::llround(lod * 1e5); }

size_t PeakIndex(const std::vector<ScanPoint>& points) {
  size_t best = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    if (LodUnits(points[i].lod) > LodUnits(points[best].lod)) best = i;
  }
  return best;
}

bool Fallen(const ScanPoint& p, long long peakUnits) { return peakUnits - LodUnits(p.lod) >= LodUnits(SUPPORT_DROP); }

double LowEnd(const std::vector<ScanPoint>& points, size_t peak) {
  const long long top = LodUnits(points[peak].lod);
  size_t i = peak;
  while (i > 0 && !Fallen(points[i], top)) --i;
  return points[i].position;
}

double HighEnd(const std::vector<ScanPoint>& points, size_t peak) {
  const long long top = LodUnits(points[peak].lod);
  size_t i = peak;
  while (i + 1 < points.size() && !Fallen(points[i], top)) ++i;
  return points[i].position;
}

}  // namespace

GroupPeak FindGroupPeak(const std::vector<ScanPoint>& points) {
  if (points.empty()) throw std::invalid_argument("a group without positions has no peak");
  GroupPeak peak;
  peak.index = PeakIndex(points);
  const ScanPoint& p = points[peak.index];
  peak.position = p.position;
  peak.lod = p.lod;
  peak.marker = p.marker;
  peak.from = LowEnd(points, peak.index);
  peak.to = HighEnd(points, peak.index);
  peak.toEnd = !Fallen(points.back(), LodUnits(peak.lod)) && peak.to == points.back().position;
  return peak;
}

}  // namespace lodscan::report_tool

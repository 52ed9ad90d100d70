// What the report shows of a run: thresholds, and each scanned group's peak with its p-value.
#include "report/analysis.h"

namespace lodscan::report_tool {

namespace {

GroupReport ReportGroup(const GroupScan& scan, const Analysis& a, const std::vector<double>& maxima,
                        const MarkerMap* map) {
  GroupReport g;
  g.group = scan.group;
  g.peak = FindGroupPeak(scan.points);
  g.pValue = GenomeWidePValue(maxima, g.peak.lod);
  g.aboveFive = a.thresholds.at5.has_value() && g.peak.lod > *a.thresholds.at5;
  if (map != nullptr) {
    g.label = map->groups.at(static_cast<size_t>(scan.group) - 1).label;
    if (g.peak.marker >= 1) g.markerPosition = map->PositionOf(static_cast<size_t>(g.peak.marker));
  }
  return g;
}

std::vector<int> Unscanned(const ResultFile& result, const MarkerMap& map) {
  std::vector<bool> scanned(map.groups.size() + 1, false);
  for (const GroupScan& g : result.groups) scanned.at(static_cast<size_t>(g.group)) = true;
  std::vector<int> missing;
  for (size_t g = 1; g <= map.groups.size(); ++g) {
    if (!scanned[g]) missing.push_back(static_cast<int>(g));
  }
  return missing;
}

}  // namespace

Analysis Analyse(const ResultFile& result, const MarkerMap* map) {
  Analysis a;
  a.thresholds = GenomeWideThresholds(result.permutationMaxima);
  for (const GroupScan& scan : result.groups) a.groups.push_back(ReportGroup(scan, a, result.permutationMaxima, map));
  if (map != nullptr) a.unscanned = Unscanned(result, *map);
  return a;
}

}  // namespace lodscan::report_tool

// What the report shows of a run: thresholds, and each scanned group's peak with its p-value.
#include "report/analysis.h"

#include <cmath>

namespace lodscan::report_tool {

namespace {

// The marker of the group nearest `position`; the first of two as near.
size_t NearestMarker(const MarkerMap& map, const MapGroup& group, double position) {
  size_t best = group.first;
  for (size_t k = group.first + 1; k <= group.last; ++k) {
    if (std::fabs(map.PositionOf(k) - position) < std::fabs(map.PositionOf(best) - position)) best = k;
  }
  return best;
}

std::string MarkerName(size_t marker, const std::vector<std::string>& names) {
  return marker <= names.size() && !names[marker - 1].empty() ? names[marker - 1] : "marker " + std::to_string(marker);
}

void WithMap(GroupReport& g, const MarkerMap& map, const std::vector<std::string>& names) {
  const MapGroup& group = map.groups.at(static_cast<size_t>(g.group) - 1);
  g.label = group.label;
  if (g.peak.marker >= 1) g.markerPosition = map.PositionOf(static_cast<size_t>(g.peak.marker));
  g.nearestMarker = MarkerName(NearestMarker(map, group, g.peak.position), names);
  // The scan stops within a step of the last marker; an interval still open there reaches it.
  if (g.peak.toEnd) g.peak.to = std::max(g.peak.to, map.PositionOf(group.last));
}

GroupReport ReportGroup(const GroupScan& scan, const Analysis& a, const std::vector<double>& maxima,
                        const MarkerMap* map, const std::vector<std::string>& names) {
  GroupReport g;
  g.group = scan.group;
  g.peak = FindGroupPeak(scan.points);
  g.pValue = GenomeWidePValue(maxima, g.peak.lod);
  g.significant = g.pValue.has_value() && *g.pValue <= SIGNIFICANCE;
  g.labelled = a.thresholds.permutations == 0 || (a.thresholds.at10.has_value() && g.peak.lod > *a.thresholds.at10);
  if (map != nullptr) WithMap(g, *map, names);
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

Analysis Analyse(const ResultFile& result, const MarkerMap* map, const std::vector<std::string>& names) {
  Analysis a;
  a.thresholds = GenomeWideThresholds(result.permutationMaxima);
  for (const GroupScan& scan : result.groups)
    a.groups.push_back(ReportGroup(scan, a, result.permutationMaxima, map, names));
  if (map != nullptr) a.unscanned = Unscanned(result, *map);
  return a;
}

Analysis Analyse(const ResultFile& result, const MarkerMap* map) { return Analyse(result, map, {}); }

}  // namespace lodscan::report_tool

// What the report shows of a run: thresholds, and each scanned group's peak with its p-value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/group_peak.h"
#include "report/marker_map.h"
#include "report/result_file.h"
#include "report/thresholds.h"

namespace lodscan::report_tool {

// A peak is significant when its genome-wide p-value is at most this.
inline constexpr double SIGNIFICANCE = 0.05;

struct GroupReport {
  int group = 0;
  std::optional<int> label;              // the data file's label, with a map
  std::optional<double> markerPosition;  // of the marker at or before the peak, with a map
  GroupPeak peak;                        // with a map, an interval open at the scan's end runs to the last marker
  std::optional<double> pValue;
  bool significant = false;  // p-value at most SIGNIFICANCE: starred in the summary, filled in the picture
  bool labelled = false;     // above the 10% threshold, or every peak when there are no permutations
  std::string nearestMarker;  // with a map: the name (or "marker k") of the marker nearest the peak
};

struct Analysis {
  Thresholds thresholds;
  std::vector<GroupReport> groups;  // in the result file's order
  std::vector<int> unscanned;       // groups of the map with no scan, with a map
};

// `map` may be null; when given it has been checked against the result file. `names` holds
// the markers' names (marker k at index k-1), or is empty.
Analysis Analyse(const ResultFile& result, const MarkerMap* map, const std::vector<std::string>& names);
Analysis Analyse(const ResultFile& result, const MarkerMap* map);

}  // namespace lodscan::report_tool

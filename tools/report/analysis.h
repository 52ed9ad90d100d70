// What the report shows of a run: thresholds, and each scanned group's peak with its p-value.
#pragma once

#include <optional>
#include <vector>

#include "report/group_peak.h"
#include "report/marker_map.h"
#include "report/result_file.h"
#include "report/thresholds.h"

namespace lodscan::report_tool {

struct GroupReport {
  int group = 0;
  std::optional<int> label;              // the data file's label, with a map
  std::optional<double> markerPosition;  // of the marker at or before the peak, with a map
  GroupPeak peak;
  std::optional<double> pValue;
  bool aboveFive = false;  // the peak lies above the 5% threshold
};

struct Analysis {
  Thresholds thresholds;
  std::vector<GroupReport> groups;  // in the result file's order
  std::vector<int> unscanned;       // groups of the map with no scan, with a map
};

// `map` may be null; when given it has been checked against the result file.
Analysis Analyse(const ResultFile& result, const MarkerMap* map);

}  // namespace lodscan::report_tool

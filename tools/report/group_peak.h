// The largest peak of a group's LOD profile and its 1.5-LOD support interval.
#pragma once

#include <cstddef>
#include <vector>

#include "report/result_file.h"

namespace lodscan::report_tool {

// The support interval reaches as far as the profile stays within this many LOD of the peak.
inline constexpr double SUPPORT_DROP = 1.5;

struct GroupPeak {
  size_t index = 0;  // of the peak among the group's positions
  double position = 0.0;
  double lod = 0.0;
  int marker = 0;
  double from = 0.0;  // support interval, cM
  double to = 0.0;
  bool toEnd = false;  // the profile never falls so far after the peak: the interval runs to the scan's end
};

// The peak is the first position with the group's largest LOD. From it the interval
// runs outward on either side to the first position whose LOD lies SUPPORT_DROP or
// more below the peak; where the profile never falls so far, to the group's first or
// last position. LODs are compared in the file's units of 0.00001, so a fall of exactly
// 1.5 counts. The group must have positions.
GroupPeak FindGroupPeak(const std::vector<ScanPoint>& points);

}  // namespace lodscan::report_tool

// The largest peak of a group's LOD profile and its interval: the stretch around it, a LOD-drop or a Bayes interval.
#pragma once

#include <cstddef>
#include <vector>

#include "report/result_file.h"

namespace lodscan::report_tool {

// The default drop of the support interval and the LOD-drop interval, in LOD.
inline constexpr double SUPPORT_DROP = 1.5;
// The probability the Bayes credible interval holds.
inline constexpr double BAYES_PROBABILITY = 0.95;

enum class IntervalKind {
  Stretch,  // out from the peak to the first position on either side that lies `drop` or more below it
  LodDrop,  // R/qtl's lodint(drop, expandtomarkers = FALSE): reaches across dips
  Bayes,    // R/qtl's bayesint(prob = 0.95, expandtomarkers = FALSE)
};

struct IntervalRule {
  IntervalKind kind = IntervalKind::Stretch;
  double drop = SUPPORT_DROP;  // Stretch, LodDrop: at most five decimals (the file's units)
};

struct GroupPeak {
  size_t index = 0;  // of the peak among the group's positions
  double position = 0.0;
  double lod = 0.0;
  int marker = 0;
  double from = 0.0;  // the interval, cM
  double to = 0.0;
  bool toEnd = false;  // Stretch, LodDrop: the profile never falls so far after the peak: the interval runs to the scan's end
};

// The peak is the first position with the group's largest LOD. LODs are compared in the
// file's units of 0.00001, so a fall of exactly `drop` counts as fallen.
//   Stretch: from the peak outward on either side to the first position whose LOD lies
//     `drop` or more below the peak; where the profile never falls so far, to the group's
//     first or last position.
//   LodDrop: from the first to the last position of the group whose LOD lies less than
//     `drop` below the peak, each end moved out by one position where there is one (as
//     R/qtl's lodint does): a second hill that rises within `drop` of the peak is inside.
//   Bayes: each position's weight is 10^LOD times its share of the group (half the way to
//     either neighbour; the whole way at the group's ends, as R/qtl's bayesint); the
//     positions taken in order of decreasing LOD until their weights reach
//     BAYES_PROBABILITY of the total; the interval from the first to the last of them.
// The group must have positions.
GroupPeak FindGroupPeak(const std::vector<ScanPoint>& points, const IntervalRule& rule = {});

}  // namespace lodscan::report_tool

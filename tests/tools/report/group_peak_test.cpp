// The peak of a group and its 1.5-LOD support interval on hand-made profiles.
#include "report/group_peak.h"

#include <gtest/gtest.h>

#include <vector>

namespace lodscan::report_tool {
namespace {

// Positions 0, 10, 20, ... cM with the given LODs; marker k at position 10 (k - 1).
std::vector<ScanPoint> Profile(const std::vector<double>& lods) {
  std::vector<ScanPoint> points;
  for (size_t i = 0; i < lods.size(); ++i) {
    points.push_back(ScanPoint{10.0 * static_cast<double>(i), static_cast<int>(i) + 1, lods[i], static_cast<long>(i)});
  }
  return points;
}

TEST(GroupPeak, SupportIntervalOnHandMadeProfiles) {
  struct Case {
    const char* what;
    std::vector<double> lods;
    double peakAt, from, to;
  } cases[] = {
      {"a single hill", {0.5, 1.0, 2.8, 4.0, 3.0, 2.0, 1.0}, 30, 10, 50},
      {"peak at the group's first position", {5.0, 4.0, 3.6, 3.0, 1.0}, 0, 0, 30},
      {"peak at the group's last position", {0.1, 1.0, 2.0, 3.5, 4.5}, 40, 20, 40},
      {"never falls 1.5: the whole group", {2.0, 2.5, 3.0, 2.2, 1.6}, 20, 0, 40},
      {"flat top: the first of the equal maxima", {0.5, 3.0, 3.0, 3.0, 0.5}, 10, 0, 40},
      {"a fall of exactly 1.5 ends it, 1.49999 not", {0.0, 1.14159, 2.64159, 1.14160, 1.14159, 0.0}, 20, 10, 40},
      {"plateau below the drop: ends at its first position", {4.0, 6.0, 4.8, 1.0, 1.0, 1.0, 1.0}, 10, 0, 30},
      {"plateau just above the drop: runs to the group's end", {6.0, 4.50001, 4.50001, 4.50001}, 0, 0, 30},
      {"a second hill beyond a deep dip stays outside", {3.0, 0.0, 5.0, 3.6, 1.0, 4.9, 4.0}, 20, 10, 40},
      {"one position", {1.25}, 0, 0, 0},
      {"negative LODs", {-0.3, -0.1, -2.0}, 10, 0, 20},
  };
  for (const Case& c : cases) {
    const GroupPeak peak = FindGroupPeak(Profile(c.lods));
    EXPECT_EQ(peak.position, c.peakAt) << c.what;
    EXPECT_EQ(peak.from, c.from) << c.what;
    EXPECT_EQ(peak.to, c.to) << c.what;
  }
}

TEST(GroupPeak, CarriesThePeakLineValues) {
  const GroupPeak peak = FindGroupPeak(Profile({0.5, 2.25, 1.0}));
  EXPECT_EQ(peak.index, 1u);
  EXPECT_EQ(peak.lod, 2.25);
  EXPECT_EQ(peak.marker, 2);
  EXPECT_THROW(FindGroupPeak({}), std::invalid_argument);
}

}  // namespace
}  // namespace lodscan::report_tool

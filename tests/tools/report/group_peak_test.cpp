// The peak of a group and its intervals: the stretch around it on hand-made profiles, the LOD-drop and
// Bayes intervals as R/qtl gives them.
#include "report/group_peak.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lodscan::report_tool {
namespace {

// Positions 0, 10, 20, ... cM with the given LODs; marker k at position 10 (k - 1).
std::vector<ScanPoint> Profile(const std::vector<double>& lods) {
  std::vector<ScanPoint> points;
  for (size_t i = 0; i < lods.size(); ++i) {
    // The last field is the point's index i and the marker is i + 1, so position, marker and index
    // advance together.
    points.push_back(ScanPoint{10.0 * static_cast<double>(i), static_cast<int>(i) + 1, lods[i], static_cast<long>(i)});
  }
  return points;
}

// Worked case, a single hill: the peak 4.0 at 30 cM sets the limit 2.5; leftward 2.8 at 20 stays
// inside and 1.0 at 10 ends it, rightward 3.0 stays and 2.0 at 50 ends it, giving 10 - 50 with
// both ending positions inside.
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
  // index is the peak's place in the vector, while marker 2 comes from Profile's i + 1; an empty
  // profile has no peak and throws.
  EXPECT_EQ(peak.index, 1u);
  EXPECT_EQ(peak.lod, 2.25);
  EXPECT_EQ(peak.marker, 2);
  EXPECT_THROW(FindGroupPeak({}), std::invalid_argument);
}

// With drop 1.0 the limit is 3.0: the stretch ends at 2.8 (20 cM) and at 3.0 (40 cM), equality
// counting as a fall; the LOD-drop rule keeps only 30 cM strictly above 3.0 and takes one position
// beyond on each side, so both give 20 - 40.
TEST(GroupPeak, TheDropIsAsked) {
  const std::vector<ScanPoint> hill = Profile({0.5, 1.0, 2.8, 4.0, 3.0, 2.0, 1.0});
  const struct {
    IntervalKind kind;
    double drop, from, to;
  } cases[] = {
      {IntervalKind::Stretch, 1.5, 10, 50}, {IntervalKind::Stretch, 1.0, 20, 40}, {IntervalKind::Stretch, 3.5, 0, 60},
      {IntervalKind::LodDrop, 1.5, 10, 50}, {IntervalKind::LodDrop, 1.0, 20, 40}, {IntervalKind::LodDrop, 3.6, 0, 60},
  };
  for (const auto& c : cases) {
    const GroupPeak peak = FindGroupPeak(hill, IntervalRule{c.kind, c.drop});
    EXPECT_EQ(peak.from, c.from) << c.drop;
    EXPECT_EQ(peak.to, c.to) << c.drop;
  }
}

// The LOD-drop rule keeps every position strictly above peak minus drop, then goes one position
// beyond the outermost on each side; in these cases toEnd is true exactly when the upper end is
// the group's last position, as in the first case where 4.0 at 60 cM is kept.
TEST(GroupPeak, LodDropIntervalReachesAcrossDips) {
  struct Case {
    const char* what;
    std::vector<double> lods;
    double drop, from, to;
    bool toEnd;
  } cases[] = {
      {"a second hill within the drop is inside", {3.0, 0.0, 5.0, 3.6, 1.0, 4.9, 4.0}, 1.5, 10, 60, true},
      {"one position beyond the last within the drop", {0.0, 1.0, 5.0, 4.0, 1.0, 3.6, 1.0, 0.5}, 1.5, 10, 60, false},
      {"a fall of exactly the drop is outside", {0.0, 1.14159, 2.64159, 1.14160, 1.14159, 0.0}, 1.5, 10, 40, false},
      {"a peak at the group's first position", {5.0, 4.0, 3.6, 3.0, 1.0}, 1.5, 0, 30, false},
      {"one position", {1.25}, 1.5, 0, 0, true},
  };
  for (const Case& c : cases) {
    const GroupPeak peak = FindGroupPeak(Profile(c.lods), IntervalRule{IntervalKind::LodDrop, c.drop});
    EXPECT_EQ(peak.from, c.from) << c.what;
    EXPECT_EQ(peak.to, c.to) << c.what;
    EXPECT_EQ(peak.toEnd, c.toEnd) << c.what;
  }
}

// Profiles with five decimals, and R/qtl's lodint and bayesint over them (expandtomarkers =
// FALSE), made by data/intervals/rqtl_intervals.R.
std::map<std::string, std::vector<ScanPoint>> FixtureProfiles() {
  // LODSCAN_SOURCE_DIR is joined to the path as adjacent string literals; each data line gives a
  // profile name, a position and a LOD, and points of a name are appended in file order.
  std::ifstream in(LODSCAN_SOURCE_DIR "/tests/tools/report/data/intervals/profiles.tsv");
  std::map<std::string, std::vector<ScanPoint>> profiles;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string name;
    ScanPoint p;
    cells >> name >> p.position >> p.lod;
    profiles[name].push_back(p);
  }
  return profiles;
}

TEST(GroupPeak, LodintAndBayesintAsRqtlGivesThem) {
  const auto profiles = FixtureProfiles();
  // The fixture holds three named profiles; a missing file would leave the map empty and stop the
  // test here.
  ASSERT_EQ(profiles.size(), 3u);
  std::ifstream in(LODSCAN_SOURCE_DIR "/tests/tools/report/data/intervals/rqtl_intervals.tsv");
  std::string line, name, method, drop;
  std::getline(in, line);  // the header
  int compared = 0;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    double from = 0, to = 0;
    cells >> name >> method >> drop >> from >> to;
    // A bayes row ignores its drop cell; any other method reads the cell as the drop, so stod
    // throws if it is not a number.
    const IntervalRule rule = method == "bayes" ? IntervalRule{IntervalKind::Bayes} : IntervalRule{IntervalKind::LodDrop, std::stod(drop)};
    const GroupPeak peak = FindGroupPeak(profiles.at(name), rule);
    EXPECT_EQ(peak.from, from) << name << " " << method << " " << drop;
    EXPECT_EQ(peak.to, to) << name << " " << method << " " << drop;
    ++compared;
  }
  // Twelve rows are expected; without this count an unreadable interval file would run no
  // comparison and still pass.
  EXPECT_EQ(compared, 12) << "every interval of the fixture is read";
}

TEST(GroupPeak, BayesIntervalOfAVeryHighPeakStaysFinite) {
  // 10^400 does not fit a double: the weights are taken relative to the peak.
  const GroupPeak peak = FindGroupPeak(Profile({0.0, 350.0, 400.0, 399.0, 10.0}), IntervalRule{IntervalKind::Bayes});
  // Relative to the peak of 400, the weights are 1 at 20 cM and 0.1 at 30 cM, against 10^-50 or
  // less elsewhere, so the interval is those two positions.
  EXPECT_EQ(peak.from, 20);
  EXPECT_EQ(peak.to, 30);
}

}  // namespace
}  // namespace lodscan::report_tool

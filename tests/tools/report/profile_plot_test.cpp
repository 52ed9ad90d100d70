// The picture: well-formed SVG with a path per group, the threshold lines and the peak marks.
#include "report/profile_plot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"
#include "test_files.h"
#include "xml_check.h"

namespace lodscan::report_tool {
namespace {

using test::FindAll;
using test::XmlElement;

XmlElement Draw(const ResultFile& result, const MarkerMap* map) {
  return test::ParseXml(DrawProfilePlot(result, map, Analyse(result, map)));
}

std::vector<std::string> Values(const std::vector<const XmlElement*>& elements, const std::string& attribute) {
  std::vector<std::string> values;
  for (const XmlElement* e : elements) values.push_back(e->Attribute(attribute));
  return values;
}

size_t PointsOf(const XmlElement& path) {
  const std::string d = path.Attribute("d");
  return static_cast<size_t>(std::count(d.begin(), d.end(), 'M') + std::count(d.begin(), d.end(), 'L'));
}

TEST(ProfilePlot, TheBundledExample) {
  const ResultFile result = ReadResultFile(test::ExampleResultFile());
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  const XmlElement svg = Draw(result, &map);
  EXPECT_EQ(svg.name, "svg");

  const auto paths = FindAll(svg, "path", "profile");
  EXPECT_EQ(Values(paths, "data-group"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  for (size_t g = 0; g < paths.size(); ++g) EXPECT_EQ(PointsOf(*paths[g]), result.groups[g].points.size());

  const auto thresholds = FindAll(svg, "line", "threshold");
  EXPECT_EQ(Values(thresholds, "data-percent"), (std::vector<std::string>{"5", "10"}));
  for (const XmlElement* t : thresholds) EXPECT_NE(t->Attribute("stroke-dasharray"), "");

  const auto peaks = FindAll(svg, "circle", "peak");
  ASSERT_EQ(peaks.size(), 7u);
  std::vector<std::string> above;  // groups whose peak passes the 5% threshold of 1.85297
  for (const XmlElement* p : peaks) {
    if (p->Attribute("fill") != "white") above.push_back(p->Attribute("data-group"));
  }
  EXPECT_EQ(above, (std::vector<std::string>{"1", "3", "5", "7"}));

  EXPECT_EQ(FindAll(svg, "line", "marker").size(), map.MarkerCount());
  std::vector<std::string> texts;
  for (const XmlElement* t : FindAll(svg, "text")) texts.push_back(t->text);
  for (const char* wanted : {"LOD profile of " LODSCAN_SOURCE_DIR "/tests/tools/report/data/hyper.res", "LOD score",
                             "5%: LOD 1.85", "10%: LOD 1.85", "15", "7.57"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  }
}

TEST(ProfilePlot, NoPermutationsNoMapAndAnAwkwardName) {
  ResultFile r;
  r.file = "fixed <genes> & \"more\".res";
  r.groups = {GroupScan{2, 2, {ScanPoint{0, 1, 0.5, 3}, ScanPoint{10, 1, 3.0, 4}}},
              GroupScan{3, 5, {ScanPoint{7.5, 4, -0.25, 6}}}};
  const XmlElement svg = Draw(r, nullptr);
  EXPECT_EQ(FindAll(svg, "path", "profile").size(), 2u);
  EXPECT_EQ(PointsOf(*FindAll(svg, "path", "profile")[1]), 1u) << "a group of one position";
  EXPECT_TRUE(FindAll(svg, "line", "threshold").empty());
  EXPECT_TRUE(FindAll(svg, "line", "marker").empty());
  EXPECT_EQ(Values(FindAll(svg, "circle", "peak"), "fill"), (std::vector<std::string>{"white", "white"}));
  std::vector<std::string> texts;
  for (const XmlElement* t : FindAll(svg, "text")) texts.push_back(t->text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "LOD profile of " + r.file), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "group 3"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "peak above the 5% threshold"), texts.end());
}

TEST(ProfilePlot, AHundredGroupsOfOnePositionStayOnThePage) {
  ResultFile r;
  r.file = "many.res";
  for (int g = 1; g <= 100; ++g)
    r.groups.push_back(GroupScan{g, 2L * g, {ScanPoint{5.0 * g, g, 0.01 * g, 2L * g + 1}}});
  const XmlElement svg = Draw(r, nullptr);
  EXPECT_EQ(FindAll(svg, "path", "profile").size(), 100u);
  const auto peaks = FindAll(svg, "circle", "peak");
  ASSERT_EQ(peaks.size(), 100u);
  double last = 0;
  for (const XmlElement* p : peaks) {
    const double x = std::stod(p->Attribute("cx"));
    EXPECT_GT(x, last) << "panels follow each other";
    EXPECT_LT(x, 900.0);
    last = x;
  }
}

}  // namespace
}  // namespace lodscan::report_tool

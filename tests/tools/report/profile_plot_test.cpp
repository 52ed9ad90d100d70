// The picture: a path per group, the threshold lines, peaks and their labels, no texts on top
// of each other; and the same drawing as SVG, PNG and PDF.
#include "report/profile_plot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/tool_error.h"
#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/plot_title.h"
#include "report/result_file.h"
#include "report/scene_render.h"
#include "test_files.h"
#include "xml_check.h"

namespace lodscan::report_tool {
namespace {

Scene Draw(const ResultFile& result, const MarkerMap* map, const Page& page = {}) {
  return DrawProfilePlot(result, map, Analyse(result, map), PlotTitle(map, result.file), page);
}

std::vector<std::string> Texts(const Scene& scene, const std::string& role = "") {
  std::vector<std::string> texts;
  for (const SceneText* t : scene.All<SceneText>(role)) texts.push_back(t->text);
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// Every text lies on the page and overlaps no other.
void ExpectTextsApart(const Scene& scene) {
  const auto texts = scene.All<SceneText>();
  for (size_t i = 0; i < texts.size(); ++i) {
    const SceneText& a = *texts[i];
    EXPECT_GE(a.left, 0) << a.text;
    EXPECT_LE(a.left + a.width, scene.width) << a.text;
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const SceneText& b = *texts[j];
      const bool overlap = a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
                           b.top < a.top + a.height;
      EXPECT_FALSE(overlap) << "'" << a.text << "' (" << a.role << ") and '" << b.text << "' (" << b.role << ")";
    }
  }
}

// The bundled example's 5 permutation maxima, four times over: 20 give the 10% and 5%
// thresholds (both the largest maximum, 1.85297) and p-values down to 1/21.
ResultFile ExampleWithTwentyPermutations() {
  ResultFile result = ReadResultFile(test::ExampleResultFile());
  const std::vector<double> five = result.permutationMaxima;
  for (int copy = 1; copy < 4; ++copy) result.permutationMaxima.insert(result.permutationMaxima.end(), five.begin(), five.end());
  return result;
}

TEST(ProfilePlot, TheBundledExample) {
  const ResultFile result = ExampleWithTwentyPermutations();
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  for (const Page& page : {Page{}, Page{1600, 700}, Page{480, 300}}) {
    SCOPED_TRACE(page.width);
    const Scene scene = Draw(result, &map, page);
    const auto paths = scene.All<ScenePath>("profile");
    ASSERT_EQ(paths.size(), 7u);
    for (size_t g = 0; g < paths.size(); ++g) EXPECT_EQ(paths[g]->xy.size(), 2 * result.groups[g].points.size());
    EXPECT_EQ(scene.All<SceneLine>("threshold").size(), 2u);
    EXPECT_EQ(scene.All<SceneLine>("marker").size(), map.MarkerCount());
    // Peaks above every maximum, p = 1/21: groups 1, 3, 5 and 7, filled, each with its interval.
    const auto peaks = scene.All<SceneCircle>("peak");
    EXPECT_EQ(std::count_if(peaks.begin(), peaks.end(), [](const SceneCircle* c) { return c->fill.r != 1.0; }), 4);
    EXPECT_EQ(scene.All<SceneRect>("support").size(), 4u);
    // Every label finds a place, but on the smallest page only the highest peaks' do.
    const auto labels = Texts(scene, "peak-label");
    const std::vector<std::string> highest = {"LOD 7.57 at 30.0 cM", "marker 41", "LOD 3.78 at 79.3 cM"};
    const std::vector<std::string> others = {"LOD 2.41 at 18.5 cM", "LOD 1.94 at 22.0 cM"};
    for (const std::string& wanted : highest) EXPECT_TRUE(Has(labels, wanted)) << wanted;
    for (const std::string& wanted : others) EXPECT_TRUE(page.width == 480 || Has(labels, wanted)) << wanted;
    EXPECT_FALSE(Has(labels, "LOD 1.52 at 60.7 cM")) << "below the 10% threshold";
    const auto texts = Texts(scene);
    for (const char* wanted : {"LOD score", "5%: LOD 1.85", "10%: LOD 1.85", "15"}) EXPECT_TRUE(Has(texts, wanted));
    if (page.width >= 1000) {
      EXPECT_TRUE(Has(Texts(scene, "title"), map.title));
    }
    EXPECT_FALSE(Has(texts, "-0")) << "a zero is written 0";
    ExpectTextsApart(scene);
  }
}

TEST(ProfilePlot, NoPermutationsNoMapAndAnAwkwardName) {
  ResultFile r;
  r.file = "fixed <genes> & \"more\".res";
  r.groups = {GroupScan{2, 2, {ScanPoint{0, 1, 0.5, 3}, ScanPoint{10, 1, 3.0, 4}}},
              GroupScan{3, 5, {ScanPoint{7.5, 4, -0.25, 6}}}};
  const Scene scene = Draw(r, nullptr);
  EXPECT_EQ(scene.All<ScenePath>("profile").size(), 2u);
  EXPECT_EQ(scene.All<ScenePath>("profile")[1]->xy.size(), 2u) << "a group of one position";
  EXPECT_TRUE(scene.All<SceneLine>("threshold").empty());
  EXPECT_TRUE(scene.All<SceneLine>("marker").empty());
  EXPECT_TRUE(scene.All<SceneRect>("support").empty()) << "without permutations no p-value, so no interval shaded";
  EXPECT_EQ(Texts(scene, "peak-label").size(), 4u) << "without permutations every peak is labelled";
  EXPECT_TRUE(Has(Texts(scene, "title"), "LOD profile of " + r.file));
  EXPECT_TRUE(Has(Texts(scene), "group 3"));
  EXPECT_TRUE(Has(Texts(scene, "peak-label"), "marker 1"));
  ExpectTextsApart(scene);
  // The awkward name stays well-formed XML in the SVG.
  EXPECT_NO_THROW(test::ParseXml(RenderScene(scene, PictureFormat::Svg)));
}

TEST(ProfilePlot, AHundredGroupsOfOnePositionStayOnThePage) {
  ResultFile r;
  r.file = "many.res";
  for (int g = 1; g <= 100; ++g)
    r.groups.push_back(GroupScan{g, 2L * g, {ScanPoint{5.0 * g, g, 0.01 * g, 2L * g + 1}}});
  const Scene scene = Draw(r, nullptr);
  const auto peaks = scene.All<SceneCircle>("peak");
  ASSERT_EQ(peaks.size(), 100u);
  double last = 0;
  for (const SceneCircle* p : peaks) {
    EXPECT_GT(p->x, last) << "panels follow each other";
    EXPECT_LT(p->x, Page{}.Right());
    last = p->x;
  }
  ExpectTextsApart(scene);
}

// Two groups side by side whose ends carry tick values: "100" and the next "0" are never
// set so close that they read as one number.
TEST(ProfilePlot, TickValuesAtPanelEdgesKeepApart) {
  ResultFile r;
  r.file = "edges.res";
  for (int g = 1; g <= 6; ++g) {
    GroupScan scan{g, 1, {}};
    for (int cm = 0; cm <= 100; cm += 10) scan.points.push_back(ScanPoint{double(cm), 1, 1.0 + 0.01 * cm, 2});
    r.groups.push_back(scan);
  }
  for (const Page& page : {Page{}, Page{480, 300}}) {
    const Scene scene = Draw(r, nullptr, page);
    const auto ticks = scene.All<SceneText>("cm-tick");
    ASSERT_FALSE(ticks.empty());
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i]->left, ticks[i - 1]->left + ticks[i - 1]->width + 7);
    ExpectTextsApart(scene);
  }
}

TEST(RenderScene, ThreeFormatsOfOneDrawing) {
  const ResultFile result = ReadResultFile(test::ExampleResultFile());
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  const Scene scene = Draw(result, &map, Page{800, 400});
  const std::string svg = RenderScene(scene, PictureFormat::Svg);
  const test::XmlElement root = test::ParseXml(svg);
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.Attribute("width"), "800px");
  const std::string png = RenderScene(scene, PictureFormat::Png);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 800u);
  EXPECT_EQ(be32(20), 400u);
  const std::string pdf = RenderScene(scene, PictureFormat::Pdf);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 800 400 ]"), std::string::npos);

  const struct {
    const char* name;
    PictureFormat format;
  } names[] = {{"a.svg", PictureFormat::Svg}, {"dir.x/a.PNG", PictureFormat::Png}, {"a.b.pdf", PictureFormat::Pdf}};
  for (const auto& n : names) EXPECT_EQ(PictureFormatOf(n.name), n.format) << n.name;
  for (const char* bad : {"a.jpg", "a", "svg"}) EXPECT_THROW(PictureFormatOf(bad), toolkit::UsageError) << bad;
}

TEST(PlotTitle, TraitNameElseTitleLineElseResultFile) {
  MarkerMap map;
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {
      {"Imported from cross.csv: trait bp; chromosomes 1 2", "LOD profile of bp"},
      {"Imported from cross.csv: trait log bp (transformed); chromosomes 1", "LOD profile of log bp (transformed)"},
      {"hypertension backcross, 250 males   ", "hypertension backcross, 250 males"},
      {"   ", "LOD profile of run.res"},
      {"portrait of a cross", "portrait of a cross"},
  };
  for (const auto& c : cases) {
    map.title = c.title;
    EXPECT_EQ(PlotTitle(&map, "run.res"), c.shown) << c.title;
  }
  EXPECT_EQ(PlotTitle(nullptr, "run.res"), "LOD profile of run.res");
}

}  // namespace
}  // namespace lodscan::report_tool

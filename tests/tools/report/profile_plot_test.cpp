// The picture: a path per group, the threshold lines, peaks and their labels, no texts on top
// of each other; and the same drawing as SVG, PNG and PDF.
#include "report/profile_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "common/tool_error.h"
#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/plot_title.h"
#include "report/result_file.h"
#include "report/png_density.h"
#include "report/scene_render.h"
#include "scene_check.h"
#include "test_files.h"
#include "xml_check.h"

namespace lodscan::report_tool {
namespace {

using test::ExpectTextsApart;

// Builds the scene as the command does: the analysis and the title both come from the same result
// and map. Without a page it draws on the default Page, and it leaves the scene's scale as
// DrawProfilePlot set it.
Scene Draw(const ResultFile& result, const MarkerMap* map, const Page& page = {}) {
  return DrawProfilePlot(result, map, Analyse(result, map), PlotTitle(map, result.file), page);
}

// Gathers the strings of the scene's texts of one role, in the order All returns them. The tests
// also call it with no role and look through what comes back for texts of any kind.
std::vector<std::string> Texts(const Scene& scene, const std::string& role = "") {
  std::vector<std::string> texts;
  for (const SceneText* t : scene.All<SceneText>(role)) texts.push_back(t->text);
  return texts;
}

// Compares whole strings, so a wanted label must match a text exactly; a text that only contains
// it does not count.
bool Has(const std::vector<std::string>& texts, const std::string& wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// The bundled example's 5 permutation maxima, four times over: 20 give the 10% and 5%
// thresholds (both the largest maximum, 1.85297) and p-values down to 1/21.
ResultFile ExampleWithTwentyPermutations() {
  // The five maxima are first copied into their own vector. Inserting a vector's own range into
  // itself may invalidate the iterators being read.
  ResultFile result = ReadResultFile(test::ExampleResultFile());
  const std::vector<double> five = result.permutationMaxima;
  // Copies 1 to 3 append three more sets to the original five, giving 5 + 15 = 20 maxima. With 20,
  // both the 10% and the 5% levels can be computed, and the smallest p is 1/(20 + 1).
  for (int copy = 1; copy < 4; ++copy) result.permutationMaxima.insert(result.permutationMaxima.end(), five.begin(), five.end());
  return result;
}

TEST(ProfilePlot, TheBundledExample) {
  const ResultFile result = ExampleWithTwentyPermutations();
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  // The default page, a wide page and a small one. SCOPED_TRACE tags each failure with the width
  // of the page being drawn.
  for (const Page& page : {Page{}, Page{1600, 700}, Page{480, 300}}) {
    SCOPED_TRACE(page.width);
    const Scene scene = Draw(result, &map, page);
    const auto paths = scene.All<ScenePath>("profile");
    // The example has seven groups, and each one is drawn as its own profile path.
    ASSERT_EQ(paths.size(), 7u);
    // A path stores x and y interleaved, so it holds twice as many numbers as the group has
    // positions. This also assumes the paths come in the same order as result.groups.
    for (size_t g = 0; g < paths.size(); ++g) EXPECT_EQ(paths[g]->xy.size(), 2 * result.groups[g].points.size());
    // The two default levels give two lines, even though both thresholds equal the largest
    // maximum.
    EXPECT_EQ(scene.All<SceneLine>("threshold").size(), 2u);
    // The rug has one short line for each marker of the map.
    EXPECT_EQ(scene.All<SceneLine>("marker").size(), map.MarkerCount());
    // Peaks above every maximum, p = 1/21: groups 1, 3, 5 and 7, filled, each with its interval.
    const auto peaks = scene.All<SceneCircle>("peak");
    // An open peak circle has a fill whose red component is 1.0, so counting the other circles
    // counts the filled peaks.
    EXPECT_EQ(std::count_if(peaks.begin(), peaks.end(), [](const SceneCircle* c) { return c->fill.r != 1.0; }), 4);
    // Each of the four filled peaks gets one shaded support rectangle.
    EXPECT_EQ(scene.All<SceneRect>("support").size(), 4u);
    // Every label finds a place, but on the smallest page only the highest peaks' do.
    const auto labels = Texts(scene, "peak-label");
    const std::vector<std::string> highest = {"LOD 7.57 at 30.0 cM", "marker 41", "LOD 3.78 at 79.3 cM"};
    const std::vector<std::string> others = {"LOD 2.41 at 18.5 cM", "LOD 1.94 at 22.0 cM"};
    for (const std::string& wanted : highest) EXPECT_TRUE(Has(labels, wanted)) << wanted;
    // On the 480-wide page these lower peaks' labels may be left out, so they are checked only on
    // the two wider pages.
    for (const std::string& wanted : others) EXPECT_TRUE(page.width == 480 || Has(labels, wanted)) << wanted;
    // A LOD of 1.52 lies below the 1.85 threshold, so that peak gets no label.
    EXPECT_FALSE(Has(labels, "LOD 1.52 at 60.7 cM")) << "below the 10% threshold";
    const auto texts = Texts(scene);
    // The threshold labels round 1.85297 to two decimals. "15" is one of the chromosome captions.
    for (const char* wanted : {"LOD score", "5%: LOD 1.85", "10%: LOD 1.85", "15"}) EXPECT_TRUE(Has(texts, wanted));
    // The title is checked only on the two pages at least 1000 wide.
    if (page.width >= 1000) {
      EXPECT_TRUE(Has(Texts(scene, "title"), map.title));
    }
    EXPECT_FALSE(Has(texts, "-0")) << "a zero is written 0";
    // Fails if any two texts of the scene overlap, including the title, the labels and the ticks.
    ExpectTextsApart(scene);
  }
}

TEST(ProfilePlot, NoPermutationsNoMapAndAnAwkwardName) {
  // A result file built by hand, with no permutation maxima and no marker map. Its file name holds
  // <, >, & and quotes, which SVG must escape.
  ResultFile r;
  r.file = "fixed <genes> & \"more\".res";
  // The second group has a single position with a negative LOD of -0.25, so the LOD axis must
  // reach below 0.
  r.groups = {GroupScan{2, 2, {ScanPoint{0, 1, 0.5, 3}, ScanPoint{10, 1, 3.0, 4}}},
              GroupScan{3, 5, {ScanPoint{7.5, 4, -0.25, 6}}}};
  const Scene scene = Draw(r, nullptr);
  EXPECT_EQ(scene.All<ScenePath>("profile").size(), 2u);
  // A single position still gives a path, holding one x,y pair.
  EXPECT_EQ(scene.All<ScenePath>("profile")[1]->xy.size(), 2u) << "a group of one position";
  // Without permutations there are no thresholds. Without a map there is no rug.
  EXPECT_TRUE(scene.All<SceneLine>("threshold").empty());
  EXPECT_TRUE(scene.All<SceneLine>("marker").empty());
  EXPECT_TRUE(scene.All<SceneRect>("support").empty()) << "without permutations no p-value, so no interval shaded";
  // The two groups' peaks give four label texts between them.
  EXPECT_EQ(Texts(scene, "peak-label").size(), 4u) << "without permutations every peak is labelled";
  // With no map, the title falls back to the result file's name, as the PlotTitle test also shows.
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
  // Starting at 0 also requires the first peak to lie to the right of the page's left edge.
  double last = 0;
  for (const SceneCircle* p : peaks) {
    // Peaks are returned in group order, so each one must lie strictly right of the one before it.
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
    // Each group runs from 0 to 100 cM in steps of 10. Because every panel ends at 100 and the
    // next one starts at 0, tick values meet at each panel edge.
    for (int cm = 0; cm <= 100; cm += 10) scan.points.push_back(ScanPoint{double(cm), 1, 1.0 + 0.01 * cm, 2});
    r.groups.push_back(scan);
  }
  for (const Page& page : {Page{}, Page{480, 300}}) {
    const Scene scene = Draw(r, nullptr, page);
    const auto ticks = scene.All<SceneText>("cm-tick");
    ASSERT_FALSE(ticks.empty());
    // The ticks are taken in left-to-right order. Each tick must start at least 7 units past the
    // right end of the one before it (its left plus its width).
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i]->left, ticks[i - 1]->left + ticks[i - 1]->width + 7);
    ExpectTextsApart(scene);
  }
}

// A genome of 20 groups whose first markers lie past 0 cM: at the default page every panel is
// narrow, and no multiple of the spaced step lies on some of them.
struct Genome {
  // The scanned profile of each group.
  ResultFile result;
  // 150 markers for each group, spread over the same span as the scan.
  MarkerMap map;
};

Genome TwentyGroups() {
  Genome g;
  g.result.file = "genome.res";
  std::vector<int> labels;
  std::vector<double> positions;
  for (int group = 1; group <= 20; ++group) {
    // The span widens with the group number. Group 1 runs from 1.75 to 62.5 cM and group 20 from
    // 6.5 to 110 cM, so no group starts at 0.
    const double first = 1.5 + 0.25 * group, last = 60.0 + 2.5 * group;
    GroupScan scan{group, group, {}};
    for (int k = 0; k < 150; ++k) {  // 150 markers a group: 3,000 in all
      labels.push_back(group);
      // Dividing k by 149 puts the first marker exactly at first and the 150th exactly at last.
      positions.push_back(first + (last - first) * k / 149.0);
    }
    // Positions fall every 1 cM from first and never pass last. Group 1 stops at 61.75, because
    // 62.75 would be beyond 62.5.
    for (double cm = first; cm <= last; cm += 1.0) {
      // Group 7 starts at 3.25 cM, so only 31.25, 32.25 and 33.25 fall between 30 and 34. Those
      // three positions form the single peak at 4.8; every other position is 0.8.
      const bool peak = group == 7 && cm > 30 && cm < 34;
      scan.points.push_back(ScanPoint{cm, 1, peak ? 4.8 : 0.8, 1});
    }
    g.result.groups.push_back(scan);
  }
  // labels and positions run in parallel, one entry per marker, and the group number serves as the
  // marker's label.
  g.map = BuildMarkerMap("genome.dat", labels, positions);
  return g;
}

TEST(ProfilePlot, ARugOfMarkersBelowTheAxisAndValuesOnEveryPanel) {
  const Genome g = TwentyGroups();
  const Analysis a = Analyse(g.result, &g.map);
  // Without permutations the five highest peaks are labelled: group 7's and the first four of the rest.
  EXPECT_EQ(std::count_if(a.groups.begin(), a.groups.end(), [](const GroupReport& r) { return r.labelled; }), 5);
  // The indices are 0-based: a.groups[6] is group 7, and a.groups[4] is group 5, the first of the
  // tied groups left out.
  EXPECT_TRUE(a.groups[6].labelled && a.groups[0].labelled && a.groups[3].labelled && !a.groups[4].labelled);
  // The page of the default 2126 x 1020 picture. As ScalePage's test shows, it is 1000.47 x 480.
  const Page page = ScalePage(2126, 1020).page;
  const Scene scene = DrawProfilePlot(g.result, &g.map, a, "genome", page);
  const auto rug = scene.All<SceneLine>("marker");
  // 20 groups of 150 markers each give 3,000 rug lines.
  ASSERT_EQ(rug.size(), 3000u);
  for (const SceneLine* line : rug) {
    // Below the panels' bottom edge, where the profile never goes: it hides nothing.
    EXPECT_GT(std::min(line->y1, line->y2), page.Bottom());
    // Each rug line is a short vertical tick, at most 8 units long.
    EXPECT_LE(std::fabs(line->y2 - line->y1), 8);
    // Every colour channel is at least 0.5, so the rug is drawn light.
    EXPECT_GE(std::min({line->colour.r, line->colour.g, line->colour.b}), 0.5) << "light";
  }
  const auto panels = scene.All<SceneRect>("panel");
  ASSERT_EQ(panels.size(), 20u);
  const auto values = scene.All<SceneText>("cm-tick");
  for (const SceneRect* panel : panels) {
    // A panel counts as having a value when some tick's horizontal centre falls within its span,
    // edges included.
    const bool valued = std::any_of(values.begin(), values.end(), [&](const SceneText* t) {
      const double centre = t->left + t->width / 2;
      return centre >= panel->left && centre <= panel->left + panel->width;
    });
    EXPECT_TRUE(valued) << "the panel at " << panel->left << " has no cM value";
  }
  ExpectTextsApart(scene);
}

// A LOD a hair below 0 lowers the axis by a step of its own size, not by a whole tick step.
TEST(ProfilePlot, TheLodAxisFromJustBelowTheLowestLod) {
  Genome g = TwentyGroups();
  const struct {
    double lowest, axisFrom;
  } cases[] = {{-0.00605, -0.01}, {-3.0, -4.0}, {-12.0, -15.0}, {0.0, 0.0}};  // steps 1, 2 and 5
  for (const auto& c : cases) {
    // Every case writes to the same position, so only the current case's value stays in the scan.
    // All the other LODs are 0.8 or 4.8, so this position is always the lowest.
    g.result.groups[3].points[5].lod = c.lowest;
    const PlotFrame frame = LayOutPlot(&g.map, Analyse(g.result, &g.map), Page{});
    EXPECT_DOUBLE_EQ(frame.lodLow, c.axisFrom) << c.lowest;
  }
}

TEST(ProfilePlot, OnlyPeaksWithPOfFivePercentOrLessHaveTheirIntervalShaded) {
  const ResultFile result = ExampleWithTwentyPermutations();
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  // At 50% the lowest threshold (0.90517) labels group 4's peak (1.82, p = 5/21) too.
  ReportChoices choices;
  // A single level, 50%, replaces the default levels.
  choices.alphas = {*ParseAlphaLevel("0.5")};
  const Analysis a = Analyse(result, &map, {}, RunFacts{}, choices);
  const Scene scene = DrawProfilePlot(result, &map, a, "t", Page{});
  EXPECT_TRUE(Has(Texts(scene, "peak-label"), "LOD 1.82 at 67.0 cM"));
  const auto shaded = scene.All<SceneRect>("support");
  // The peak of group 4 has p = 5/21, about 0.24, so it is labelled at 50% but not shaded.
  ASSERT_EQ(shaded.size(), 4u) << "groups 1, 3, 5 and 7: p = 1/21";
  // One level gives exactly one threshold line.
  EXPECT_EQ(scene.All<SceneLine>("threshold").size(), 1u);
  EXPECT_TRUE(Has(Texts(scene, "threshold-label"), "50%: LOD 0.91"));
}

TEST(ProfilePlot, ThresholdLevelsAsAsked) {
  ResultFile result = ReadResultFile(test::ExampleResultFile());
  result.permutationMaxima.clear();
  // The maxima are already in ascending order, so the threshold at level a is the maximum with
  // 1000·a values above it. At 20% that is maximum 800, giving 2.60. Then 10% gives maximum 900
  // (2.80), 5% gives 950 (2.90), 1% gives 990 (2.98) and 0.1% gives 1000 (3.00).
  for (int k = 1; k <= 1000; ++k) result.permutationMaxima.push_back(1.0 + 0.002 * k);  // 1.002 ... 3.000
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  ReportChoices choices;
  choices.alphas.clear();
  // Six levels: five can be computed from 1000 maxima, and the sixth cannot.
  for (const char* alpha : {"0.2", "0.1", "0.05", "0.01", "0.001", "0.0005"}) choices.alphas.push_back(*ParseAlphaLevel(alpha));
  for (const Page& page : {Page{}, Page{480, 300}}) {
    const Scene scene = DrawProfilePlot(result, &map, Analyse(result, &map, {}, RunFacts{}, choices), "t", page);
    // 0.05% needs 2000 permutations: five lines of six levels, their labels apart however close.
    EXPECT_EQ(scene.All<SceneLine>("threshold").size(), 5u);
    const auto labels = Texts(scene, "threshold-label");
    const std::vector<std::string> wanted = {"20%: LOD 2.60", "10%: LOD 2.80", "5%: LOD 2.90", "1%: LOD 2.98", "0.1%: LOD 3.00"};
    for (const std::string& w : wanted) EXPECT_TRUE(Has(labels, w)) << w;
    ExpectTextsApart(scene);
  }
}

TEST(ProfilePlot, WhatTheThresholdsAreOverAndWhetherTheyAreProvisional) {
  const ResultFile result = ExampleWithTwentyPermutations();
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  FolderManifest manifest;
  manifest.file = "analysis.tsv";
  // A folder manifest that covers only these chromosomes, not the whole genome, so the thresholds
  // apply to the chosen chromosomes only.
  manifest.chromosomes = {"1", "2", "4", "5", "6", "7", "15"};
  manifest.wholeGenome = false;
  RunRecord record;
  record.file = "hyper.run.tsv";
  // 1000 permutations were asked for, but the file holds 20 maxima. That makes the thresholds
  // provisional.
  record.permutationsAsked = 1000;  // no 'complete' row: stopped after 20
  const Analysis a = Analyse(result, &map, {}, RunFacts{&record, &manifest, std::nullopt, {}});
  const Scene scene = DrawProfilePlot(result, &map, a, "t", Page{1600, 700});
  const auto legend = Texts(scene, "legend");
  EXPECT_TRUE(Has(legend, "peak with provisional p \u2264 0.05 over the chosen chromosomes"));
  EXPECT_TRUE(Has(legend, "stopped after 20 of 1000 permutations"));
  // at(0) throws if the scene has no subtitle, which fails the test instead of reading past the
  // end.
  const std::string subtitle = Texts(scene, "subtitle").at(0);
  EXPECT_NE(subtitle.find("provisional thresholds over the chosen chromosomes from 20 of 1000 permutations"),
            std::string::npos)
      << subtitle;
  // Because the manifest does not cover the whole genome, no text may say "genome-wide".
  for (const std::string& text : Texts(scene)) EXPECT_EQ(text.find("genome-wide"), std::string::npos) << text;
  EXPECT_TRUE(Has(Texts(scene, "caption"), "15"));
  EXPECT_TRUE(Has(Texts(scene, "axis"), "Chromosome and position (cM)"));
}

// A run with a fixed gene on chromosome 4 (group 3): its panel stays, without a profile.
TEST(ProfilePlot, AGroupOfFixedGenes) {
  ResultFile result = ReadResultFile(test::ExampleResultFile());
  // Removes the third group, which the fixed gene of chromosome 4 occupies in this run. Clearing
  // the maxima leaves no thresholds.
  result.groups.erase(result.groups.begin() + 2);
  result.permutationMaxima.clear();
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  RunRecord record;
  record.file = "hyper.run.tsv";
  record.complete = true;
  record.fixedGenes = {FixedGene{3, 29.5, "4"}};
  record.fixedGenesLikelihood = -40.0;
  const Analysis a = Analyse(result, &map, {}, RunFacts{&record, nullptr, 10.6, {}});
  const Scene scene = DrawProfilePlot(result, &map, a, "t", Page{});
  // The map still has seven chromosomes, so the plot keeps seven panels. Only six groups were
  // scanned, so there are six profiles and six peaks.
  EXPECT_EQ(scene.All<SceneRect>("panel").size(), 7u) << "the fixed gene's chromosome keeps its place";
  EXPECT_EQ(scene.All<ScenePath>("profile").size(), 6u);
  EXPECT_EQ(scene.All<SceneCircle>("peak").size(), 6u);
  const auto fixed = scene.All<SceneLine>("fixed-gene");
  ASSERT_EQ(fixed.size(), 1u);
  // The third panel is the place of the group that was removed. The fixed gene's line must fall
  // strictly inside it.
  const SceneRect* panel = scene.All<SceneRect>("panel")[2];
  EXPECT_GT(fixed[0]->x1, panel->left);
  EXPECT_LT(fixed[0]->x1, panel->left + panel->width);
  EXPECT_TRUE(Has(Texts(scene, "fixed-label"), "fixed gene at 29.5 cM"));
  EXPECT_TRUE(Has(Texts(scene, "caption"), "4"));
  EXPECT_TRUE(Has(Texts(scene, "legend"), "fixed gene (its group not scanned)"));
  EXPECT_TRUE(Has(Texts(scene, "axis"), "LOD given the fixed genes"));
  // Without permutation maxima there is no threshold line.
  EXPECT_TRUE(scene.All<SceneLine>("threshold").empty());
  ExpectTextsApart(scene);
}

TEST(ScalePage, TextsSizedForAThousandByFourHundredEighty) {
  const struct {
    double width, height, scale, pageWidth, pageHeight;
  } cases[] = {
      {2126, 1020, 2.125, 2126 / 2.125, 480}, {1000, 480, 1, 1000, 480}, {3000, 480, 1, 3000, 480},
      {480, 300, 1, 480, 300},                {4000, 960, 2, 2000, 480},
  };
  for (const auto& c : cases) {
    const ScaledPage p = ScalePage(c.width, c.height);
    EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.width;
    EXPECT_DOUBLE_EQ(p.page.width, c.pageWidth) << c.width;
    EXPECT_DOUBLE_EQ(p.page.height, c.pageHeight) << c.width;
  }
}

TEST(PngDensity, AChunkWithItsCrc) {
  // Both values are standard CRC-32 results: the CRC every IEND chunk carries, and the usual check
  // value for "123456789".
  EXPECT_EQ(PngCrc("IEND"), 0xAE426082u);  // the IEND chunk every PNG ends with
  EXPECT_EQ(PngCrc("123456789"), 0xCBF43926u);  // the check value of this CRC
  // An empty 500 x 300 scene at scale 1 is enough to test the PNG chunks.
  const Scene scene{500, 300, 1, {}};
  const std::string png = RenderScene(scene, PictureFormat::Png);
  // 300 dots per inch divided by 0.0254 metres per inch is 11811.02, stored as 11811.
  EXPECT_EQ(PixelsPerMetre(png), 11811u) << "300 dpi";
  const std::string again = WithPixelDensity(png, 72);
  // 72 / 0.0254 = 2834.6, which is stored as 2835.
  EXPECT_EQ(PixelsPerMetre(again), 2835u) << "one pHYs chunk, replaced";
  // A pHYs chunk always has the same length. Replacing it therefore changes neither the file's
  // size nor the chunk's offset.
  EXPECT_EQ(again.size(), png.size());
  EXPECT_EQ(again.find("pHYs"), png.find("pHYs")) << "right after IHDR";
  EXPECT_EQ(again.find("pHYs", again.find("pHYs") + 1), std::string::npos);
  EXPECT_THROW(WithPixelDensity("GIF89a", 300), std::invalid_argument);
  // A PNG missing its last three bytes is refused as well, not only a file that is not a PNG at
  // all.
  EXPECT_THROW(WithPixelDensity(png.substr(0, png.size() - 3), 300), std::invalid_argument);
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
  // The 8-byte PNG signature, which every PNG file starts with.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Reads 4 bytes as a big-endian unsigned number. Each char is cast to unsigned first, so bytes
  // above 127 do not sign-extend.
  const auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // After the 8-byte signature, the IHDR length and type take 8 more bytes. The width therefore
  // sits at offset 16 and the height at offset 20.
  EXPECT_EQ(be32(16), 800u);
  EXPECT_EQ(be32(20), 400u);
  EXPECT_EQ(PixelsPerMetre(png), 11811u);
  const std::string pdf = RenderScene(scene, PictureFormat::Pdf);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The PDF page measures 800 x 400, the same numbers as the scene.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 800 400 ]"), std::string::npos);

  const struct {
    const char* name;
    PictureFormat format;
  } names[] = {{"a.svg", PictureFormat::Svg}, {"dir.x/a.PNG", PictureFormat::Png}, {"a.b.pdf", PictureFormat::Pdf}};
  // Only the last extension counts, in any letter case. Dots in a folder name or earlier in the
  // file name do not matter.
  for (const auto& n : names) EXPECT_EQ(PictureFormatOf(n.name), n.format) << n.name;
  // A name with no extension, or one that only reads "svg" with no dot, is a usage error.
  for (const char* bad : {"a.jpg", "a", "svg"}) EXPECT_THROW(PictureFormatOf(bad), toolkit::UsageError) << bad;

  // The default picture: 2126 x 1020 pixels, the page of 1000 x 480 drawn at 2.125.
  const ScaledPage big = ScalePage(2126, 1020);
  Scene scaled = Draw(result, &map, big.page);
  // The scene is drawn on the small page, then its scale is set. The renderers multiply by the
  // scale: 1000.47 x 2.125 gives 2126 pixels and 480 x 2.125 gives 1020.
  scaled.scale = big.scale;
  const test::XmlElement bigRoot = test::ParseXml(RenderScene(scaled, PictureFormat::Svg));
  EXPECT_EQ(bigRoot.Attribute("width"), "2126px");
  EXPECT_EQ(bigRoot.Attribute("height"), "1020px");
  const std::string bigPng = RenderScene(scaled, PictureFormat::Png);
  // Offsets 16 to 23 hold the big-endian width and height: 0x084e = 2126 and 0x03fc = 1020.
  EXPECT_EQ(bigPng.substr(16, 8), std::string("\0\0\x08\x4e\0\0\x03\xfc", 8)) << "2126 x 1020";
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
  // Without a map, the title is always built from the result file's name.
  EXPECT_EQ(PlotTitle(nullptr, "run.res"), "LOD profile of run.res");
}

// A title line padded with blanks and NUL bytes: both are trimmed, whatever follows the first.
TEST(PlotTitle, TheDataFilesTitleWithoutTrailingBlanksAndNuls) {
  // Read in binary mode, so NUL bytes and \r reach the string unchanged.
  std::ifstream in(test::ExampleDataFile(), std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The position of the first newline. substr(end) below keeps that newline and everything after
  // it, so only the title line is replaced.
  const size_t end = data.find('\n');
  ASSERT_NE(end, std::string::npos);
  test::Sandbox folder;
  // The explicit lengths keep the NUL bytes. A plain C-string constructor would stop at the first
  // NUL. One tail starts with blanks and the other with a NUL, so trimming must go on past a
  // change of kind.
  for (const std::string& tail : {std::string("  \0\0", 4), std::string("\0 \0  ", 5)}) {
    const std::string file = folder.Write("nul.dat", "trait bp" + tail + data.substr(end));
    // The title is not in the imported form, so PlotTitle would show it as it is. This checks only
    // what ReadMarkerMap stores.
    EXPECT_EQ(ReadMarkerMap(file).title, "trait bp");
  }
}

}  // namespace
}  // namespace lodscan::report_tool

// The map of a study: a point per peak shown where its position and its trait (or the trait's own position) put it,
// coloured by LOD with a key, ticks at the chromosomes' boundaries, legible with thousands of traits.
#include "report/study_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "report/scene_render.h"
#include "scene_check.h"

namespace lodscan::report_tool {
namespace {

using test::ExpectTextsApart;

// Groups labelled 1, 2, ... of 100 cM, a marker every 10 cM.
MarkerMap Genome(int groups) {
  std::vector<int> labels;
  std::vector<double> positions;
  for (int g = 1; g <= groups; ++g)
    for (int cm = 0; cm <= 100; cm += 10) labels.push_back(g), positions.push_back(cm);
  return BuildMarkerMap("genome.dat", labels, positions);
}

StudyPeak Peak(const std::string& trait, int64_t column, int group, double position, double lod) {
  return StudyPeak{trait, column, group, std::to_string(group), position, "M", lod, position, position, 0};
}

// A study without a run record: the traits named in the maxima table, each with 20
// permutation maxima of 1, so that every peak given is significant.
StudyFiles Files(const MarkerMap& map, const std::vector<std::string>& traits, std::vector<StudyPeak> peaks) {
  StudyFiles f;
  f.resultFile = "study.res";
  f.map = &map;
  f.peaks = PeaksTable{"study.peaks.tsv", std::move(peaks)};
  f.maxima = MaximaTable{"study.maxima.tsv", traits, std::vector<std::vector<double>>(traits.size(), std::vector<double>(20, 1.0))};
  return f;
}

std::vector<std::string> Texts(const Scene& scene, const std::string& role) {
  std::vector<std::string> texts;
  for (const SceneText* t : scene.All<SceneText>(role)) texts.push_back(t->text);
  return texts;
}

double Lightness(const Colour& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

TEST(StudyPlot, EachPeakAtItsPositionAndItsTrait) {
  const MarkerMap map = Genome(2);
  const Study study = AnalyseStudy(Files(map, {"a", "b", "c"},
                                         {Peak("a", 1, 1, 50, 10), Peak("b", 2, 2, 20, 4), Peak("c", 3, 1, 0, 30)}),
                                   {}, DefaultAlphaLevels());
  const Scene scene = DrawStudyPlot(study, Page{1000, 700});
  const auto points = scene.All<SceneCircle>("peak");
  ASSERT_EQ(points.size(), 3u);
  // The weakest drawn first, the strongest last and darkest.
  EXPECT_GT(Lightness(points[0]->fill), Lightness(points[1]->fill));
  EXPECT_GT(Lightness(points[1]->fill), Lightness(points[2]->fill));
  const SceneCircle& a = *points[1];  // LOD 10
  const SceneCircle& b = *points[0];  // LOD 4
  const SceneCircle& c = *points[2];  // LOD 30
  // Along x: group 1's panel, then group 2's; a at the middle of group 1, c at its start.
  const auto bounds = scene.All<SceneLine>("boundary");
  ASSERT_EQ(bounds.size(), 4u) << "a tick at either end of each chromosome";
  EXPECT_NEAR(a.x, (bounds[0]->x1 + bounds[1]->x1) / 2, 1e-9);
  EXPECT_NEAR(c.x, bounds[0]->x1, 1e-9);
  EXPECT_GT(b.x, bounds[2]->x1);
  EXPECT_LT(b.x, bounds[3]->x1);
  // Along y: the traits in order, the first at the bottom, each row named.
  EXPECT_GT(a.y, b.y);
  EXPECT_GT(b.y, c.y);
  EXPECT_EQ(Texts(scene, "trait-name"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Texts(scene, "caption"), (std::vector<std::string>{"1", "2"}));
  // The key from the weakest to the strongest peak.
  EXPECT_FALSE(scene.All<SceneRect>("key").empty());
  const auto values = Texts(scene, "key-value");
  EXPECT_TRUE(std::find(values.begin(), values.end(), "30.00") != values.end());
  EXPECT_TRUE(std::find(values.begin(), values.end(), "4.00") != values.end());
  ExpectTextsApart(scene);

  // --chr 2: its panel alone, and its peak.
  const Study chosen = AnalyseStudy(Files(map, {"a", "b", "c"},
                                          {Peak("a", 1, 1, 50, 10), Peak("b", 2, 2, 20, 4), Peak("c", 3, 1, 0, 30)}),
                                    {2}, DefaultAlphaLevels());
  const Scene one = DrawStudyPlot(chosen, Page{1000, 700});
  EXPECT_EQ(one.All<SceneCircle>("peak").size(), 1u);
  EXPECT_EQ(Texts(one, "caption"), std::vector<std::string>{"2"});

  // No peak at all: the frame without points or key.
  const Study none = AnalyseStudy(Files(map, {"a"}, {}), {}, DefaultAlphaLevels());
  const Scene empty = DrawStudyPlot(none, Page{1000, 700});
  EXPECT_TRUE(empty.All<SceneCircle>("peak").empty());
  EXPECT_TRUE(empty.All<SceneRect>("key").empty());
  EXPECT_EQ(empty.All<SceneRect>("panel").size(), 2u);
}

TEST(StudyPlot, TraitPositionsMakeTheCisTransMap) {
  const MarkerMap map = Genome(2);
  StudyFiles files = Files(map, {"a", "b", "c"}, {Peak("a", 1, 1, 50, 10), Peak("b", 2, 2, 20, 4), Peak("c", 3, 1, 0, 30)});
  files.positions.file = "genes.tsv";
  files.positions.byTrait = {{"a", TraitPosition{"1", 50, 2}}, {"b", TraitPosition{"2", 80, 3}}};
  const Study study = AnalyseStudy(std::move(files), {}, DefaultAlphaLevels());
  const Scene scene = DrawStudyPlot(study, Page{1000, 1000});
  const auto points = scene.All<SceneCircle>("peak");
  ASSERT_EQ(points.size(), 2u) << "c has no position of its own";
  EXPECT_EQ(scene.All<SceneRect>("panel").size(), 4u) << "a block for each pair of chromosomes";
  EXPECT_EQ(scene.All<SceneLine>("boundary").size(), 8u) << "the chromosomes' ends along both axes";
  const auto diagonals = scene.All<SceneLine>("diagonal");
  ASSERT_EQ(diagonals.size(), 2u);
  // a's peak at its own position lies on chromosome 1's diagonal; b's lies off chromosome 2's.
  const auto offDiagonal = [](const SceneLine& d, const SceneCircle& p) {
    return std::fabs((d.x2 - d.x1) * (p.y - d.y1) - (d.y2 - d.y1) * (p.x - d.x1)) / std::hypot(d.x2 - d.x1, d.y2 - d.y1);
  };
  const SceneCircle& a = *points[1];
  const SceneCircle& b = *points[0];
  EXPECT_LT(offDiagonal(*diagonals[0], a), 1e-6);
  EXPECT_GT(offDiagonal(*diagonals[1], b), 50);
  EXPECT_LT(a.y, diagonals[0]->y1) << "chromosome 1 at the bottom, its start lowest";
  EXPECT_EQ(Texts(scene, "caption").size(), 4u) << "the chromosomes named along both axes";
  ExpectTextsApart(scene);
}

TEST(StudyPlot, TenThousandTraitsStayLegible) {
  const MarkerMap map = Genome(20);
  std::vector<std::string> traits;
  std::vector<StudyPeak> peaks;
  for (int64_t t = 1; t <= 9999; ++t) {
    traits.push_back("gene" + std::to_string(t));
    if (t % 3 == 0) peaks.push_back(Peak(traits.back(), t, static_cast<int>(t % 20) + 1, static_cast<double>(t % 101), 3.0 + t % 50));
  }
  const Study study = AnalyseStudy(Files(map, traits, std::move(peaks)), {}, DefaultAlphaLevels());
  const ScaledPage page = ScalePage(STUDY_WIDTH, STUDY_HEIGHT);
  Scene scene = DrawStudyPlot(study, page.page);
  scene.scale = page.scale;
  const auto points = scene.All<SceneCircle>("peak");
  ASSERT_EQ(points.size(), 3333u);
  EXPECT_LE(points.front()->radius * page.scale, 3) << "small points";
  EXPECT_TRUE(scene.All<SceneText>("trait-name").empty()) << "no name for each trait";
  const size_t ticks = Texts(scene, "trait-tick").size();
  EXPECT_GE(ticks, 10u);
  EXPECT_LE(ticks, 30u);
  EXPECT_EQ(scene.All<SceneLine>("boundary").size(), 40u);
  EXPECT_EQ(Texts(scene, "caption").size(), 20u);
  ExpectTextsApart(scene);
  EXPECT_EQ(RenderScene(scene, PictureFormat::Png).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace lodscan::report_tool

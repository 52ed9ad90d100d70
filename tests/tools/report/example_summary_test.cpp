// The summary of the bundled example (its result file of 5 permutations, kept as a fixture).
#include <gtest/gtest.h>

#include "report/analysis.h"
#include "report/map_check.h"
#include "report/marker_map.h"
#include "report/result_file.h"
#include "report/summary.h"
#include "test_files.h"

namespace lodscan::report_tool {
namespace {

// Each Example reads the bundled result file and marker map anew through these initialisers, so a
// test that renames their files or changes them leaves other tests' copies as they were read.
struct Example {
  ResultFile result = ReadResultFile(test::ExampleResultFile());
  MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
};

TEST(ExampleSummary, ThresholdsPeaksIntervalsAndPValues) {
  Example e;
  CheckScanAgainstMap(e.result, e.map);
  // Bare names replace the fixture's paths, which the summary's first line prints, so the expected
  // text does not depend on where the sources lie.
  e.result.file = "hyper.res";
  e.map.file = "hyper.dat";
  const std::string expected =
      "lodscan-report: hyper.res, marker map from hyper.dat\n"
      "Positions: 542 in 7 groups.  Permutations: 5.\n"
      "LOD scores are those of the result file, with its five decimals.\n"
      "\n"
      "Genome-wide LOD thresholds from the 5 permutation maxima: the k-th smallest\n"
      "maximum, k = ceil((1 - alpha) * N), for alpha = 10%, 5% and 1%.\n"
      // A level alpha needs 1 / alpha permutations: 5 give no threshold at any of them.
      "   10%          -  (needs 10 permutations or more)\n"
      "    5%          -  (needs 20 permutations or more)\n"
      "    1%          -  (needs 100 permutations or more)\n"
      "So few permutations give rough thresholds; 1000 are usual.\n"
      "\n"
      "Peak: the largest LOD of each group; * marks a p-value of 0.05 or less. Marker:\n"
      "the one at or before the peak. Support interval: out to the first position on\n"
      "either side that lies 1.5 LOD or more below the peak, else to the group's end\n"
      "(with a map, its last marker).\n"
      "p: genome-wide, (1 + permutation maxima >= peak LOD) / (1 + permutations).\n"
      "                  peak      peak         marker   support interval\n"
      "group  label       LOD     at cM marker   at cM     from - to (cM)       p\n"
      // 5 permutations give no p-value below 1/6: no star. Intervals open at the scan's
      // end (groups 5, 6 and 7) run to the group's last marker.
      "    1      1   3.77556     79.30     15   75.40    64.30 -   84.30  0.1667\n"
      "    2      2   1.51767     60.70     27   54.60     7.70 -   81.70  0.5000\n"
      "    3      4   7.57294     30.00     41   29.50    28.00 -   32.00  0.1667\n"
      "    4      5   1.81726     67.00     60   66.70    49.00 -   82.00  0.3333\n"
      "    5      6   1.94100     22.00     67   21.90     2.00 -   66.70  0.1667\n"
      "    6      7   0.57693     26.10     77   13.10     1.10 -   55.60  1.0000\n"
      "    7     15   2.41230     18.50     90   17.50     8.50 -   63.40  0.1667\n";
  // The whole text is compared at once: any change of wording, spacing, digits or line order in
  // the summary fails here.
  const std::string summary = FormatSummary(e.result, &e.map, Analyse(e.result, &e.map));
  EXPECT_EQ(summary, expected);
  // Each line, from one newline to the next, must fit 80 columns; text after the last newline is
  // not checked, since the loop stops when find gives npos.
  for (size_t start = 0, end; (end = summary.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << summary.substr(start, end - start);
  }
}

// With the markers' names, the marker column names the marker nearest the peak, as the
// picture's label does, with its position.
TEST(ExampleSummary, MarkersByTheirNames) {
  Example e;
  e.result.file = "hyper.res";
  e.map.file = "hyper.dat";
  std::vector<std::string> names;
  // The names join the map's label for marker k, taken from labels[k - 1], with k itself, giving
  // names such as D1Mit16 for marker 16 of the group labelled 1.
  for (size_t k = 1; k <= e.map.MarkerCount(); ++k) names.push_back("D" + std::to_string(e.map.labels[k - 1]) + "Mit" + std::to_string(k));
  // Passing names makes the marker column give the nearest marker by name, where the first test,
  // without names, gives the marker at or before the peak.
  const Analysis a = Analyse(e.result, &e.map, names);
  const std::string summary = FormatSummary(e.result, &e.map, a);
  EXPECT_NE(summary.find("Marker:\nthe one nearest the peak, by its name."), std::string::npos) << summary;
  EXPECT_NE(summary.find("group  label       LOD     at cM   marker   at cM     from - to (cM)       p\n"),
            std::string::npos)
      << summary;
  // Group 1's peak at 79.30 cM: marker 15 lies at or before it (75.40), marker 16 nearest (82.00).
  EXPECT_NE(summary.find("    1      1   3.77556     79.30  D1Mit16   82.00    64.30 -   84.30  0.1667\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("   15   2.41230     18.50 D15Mit89   17.50 "), std::string::npos) << summary;
  for (size_t start = 0, end; (end = summary.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << summary.substr(start, end - start);
}

// The largest of the groups' peaks must equal the MAX.LOD value read from the result file; best
// starts at 0, which the example's positive peak LODs all exceed.
TEST(ExampleSummary, ThePeakOfTheScanIsTheMaxLodLine) {
  const Example e;
  const Analysis a = Analyse(e.result, &e.map);
  double best = 0;
  for (const GroupReport& g : a.groups) best = std::max(best, g.peak.lod);
  EXPECT_EQ(best, e.result.maximumLod);
}

TEST(Summary, WithoutPermutationsOrMap) {
  ResultFile r;
  r.file = "fixed.res";
  // Two positions, 0 and 10 cM, both after marker 1, with LODs 0.5 and 3.0: the peak is at 10 cM,
  // and 0 cM, 2.5 below it, is the first position past the 1.5 drop, so the interval is 0.00 -
  // 10.00; without a map the label and the marker's position print as '-', and without
  // permutations so does p.
  r.groups = {GroupScan{2, 2, {ScanPoint{0, 1, 0.5, 3}, ScanPoint{10, 1, 3.0, 4}}}};
  const std::string text = FormatSummary(r, nullptr, Analyse(r, nullptr));
  EXPECT_NE(text.find("lodscan-report: fixed.res, no marker map\n"), std::string::npos) << text;
  EXPECT_NE(text.find("The result file has no MAX.LOD line"), std::string::npos) << text;
  EXPECT_NE(text.find("No permutation lines (none after a run with fixed genes, or with 0 asked):\n"
                      "no genome-wide thresholds and no p-values.\n"),
            std::string::npos)
      << text;
  // Without permutations the threshold lines are left out, so no percentage appears anywhere in
  // the text.
  EXPECT_EQ(text.find("5%"), std::string::npos) << "no threshold to compare with";
  EXPECT_NE(text.find("\n    2      -   3.00000     10.00      1       -     0.00 -   10.00       -\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace lodscan::report_tool

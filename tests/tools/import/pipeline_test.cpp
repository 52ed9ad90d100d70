// A cross of today's size from CSV through lodscan-import, lodscan and lodscan-report, in one
// piece: 1,200 markers on 12 chromosomes (more than 999, so the result file's marker
// numbers turn to asterisks) and 600 individuals, with a gene on the first chromosome and
// one on the last.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/tab_cells.h"
#include "synthetic/synthetic_cross.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Runs lodscan-report in the analysis folder (it reads lodscan.par there); the font
// libraries' process-long caches are told to the sanitizers of sanitizer builds.
int RunReportIn(const Sandbox& box, const std::string& folder, const std::string& args) {
  const std::string supp = std::string(LODSCAN_SOURCE_DIR) + "/tests/tools/report/";
  const std::string command = "cd '" + box.dir() + "/" + folder + "' && LSAN_OPTIONS=suppressions=" + supp +
                              "lsan.supp TSAN_OPTIONS='halt_on_error=1 suppressions=" + supp + "tsan.supp' '" +
                              LODSCAN_REPORT_EXE + "' " + args + " > ../.report 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Pipeline, ACrossOfTodaysSizeFromCsvToFigure) {
  const synthetic::CrossRecipe recipe{
      .individuals = 600, .markers = 1200, .groups = 12, .missing = 0.05, .genes = 2, .effect = 1.0, .seed = 15};
  Sandbox box;
  box.Write("cross.csv", synthetic::CsvText(synthetic::MakeCross(recipe)));
  const Imported imported = RunImportIn(box, {"@/cross.csv"});
  ASSERT_EQ(imported.status, 0) << imported.err;

  const ProgramRun run = RunProgramIn(box, "cross", "2\n20\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string result = box.Read("cross/cross.res");
  EXPECT_NE(result.find("****"), std::string::npos) << "marker numbers beyond 999";
  EXPECT_NE(result.find("   20  MAX.LOD="), std::string::npos);

  ASSERT_EQ(RunReportIn(box, "cross", "--tsv ../tables -o ../figure.png"), 0) << box.Read(".report");
  EXPECT_GT(box.Read("figure.png").size(), 1000u);
  const std::vector<std::string> peaks = LfLines(box.Read("tables/peaks.tsv"));
  ASSERT_EQ(peaks.size(), 13u) << "a header and one peak per chromosome";
  const std::vector<std::string> header = toolkit::TabCells(peaks[0]);
  ASSERT_EQ(header[0], "group");
  ASSERT_EQ(header[3], "position");
  ASSERT_EQ(header[6], "nearest_marker");
  ASSERT_EQ(header[10], "significant");
  // The genes: the middle of chromosome 1 and a third of the way along chromosome 12.
  const struct {
    size_t row;
    double gene;
  } genes[] = {{1, 50.0}, {12, 100.0 / 3.0}};
  for (const auto& g : genes) {
    const std::vector<std::string> peak = toolkit::TabCells(peaks[g.row]);
    EXPECT_EQ(peak[0], std::to_string(g.row));
    EXPECT_NEAR(std::stod(peak[3]), g.gene, 6.0) << peaks[g.row];
    EXPECT_EQ(peak[6].rfind('M', 0), 0u) << "a marker name from the CSV: " << peaks[g.row];
    EXPECT_EQ(peak[10], "TRUE") << peaks[g.row];
  }
  for (size_t row = 2; row <= 11; ++row) EXPECT_EQ(toolkit::TabCells(peaks[row])[10], "FALSE") << peaks[row];
}

// One chromosome of the bundled cross: the import warns that the folder's thresholds are
// over that chromosome only, and the report counts its one group and one permutation.
TEST(Pipeline, OneChromosomeFromCsvToSummary) {
  Sandbox box;
  box.Write("hyper.csv", HyperCsv(ReadBundledHyper()));
  const Imported imported = RunImportIn(box, {"@/hyper.csv", "--chr", "4"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  const std::string warning = "lodscan-import: warning: --chr takes 1 of the 7 chromosomes the model can take (4): ";
  EXPECT_EQ(imported.err.rfind(warning, 0), 0u) << imported.err;
  const ProgramRun run = RunProgramIn(box, "hyper", "5\n1\n");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(RunReportIn(box, "hyper", ""), 0) << box.Read(".report");
  const std::string summary = box.Read(".report");
  for (const char* said : {" in 1 group.  Permutations: 1.\n", " from the 1 permutation maximum: "})
    EXPECT_NE(summary.find(said), std::string::npos) << said << "\n" << summary;
}

}  // namespace
}  // namespace lodscan::import::test

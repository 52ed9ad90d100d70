// The bundled hypertension cross, exported as CSV and imported, gives the program the same run as the bundled files.
#include <gtest/gtest.h>

#include <string>

#include "synthetic/synthetic_cross.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

using lodscan::test::CrLfLines;

constexpr const char* SHORT_RUN = "5\n1\n";  // step 5 cM, one permutation

// The imported folder of the bundled cross, in box/hyper.
void ImportHyper(const Sandbox& box, const CsvStyle& style = {}) {
  box.Write("hyper.csv", HyperCsv(ReadBundledHyper(), style));
  const Imported run = RunImportIn(box, {"@/hyper.csv", "--transform", "fixed"});
  ASSERT_EQ(run.status, 0) << run.err;
}

// The result file's first line: the fit without QTL; X(h) in 8 columns from column 22.
double NullFitValue(const std::string& result, int h) {
  return std::stod(CrLfLines(result).at(0).substr(21 + static_cast<size_t>(h - 1) * 8, 8));
}

double MaxLod(const std::string& result) {
  for (const auto& line : CrLfLines(result)) {
    if (line.rfind("  MAX.LOD=", 0) == 0) return std::stod(line.substr(10));
  }
  return -1.0;
}

TEST(RoundTrip, BundledCrossGivesTheBundledRunByteForByte) {
  Sandbox bundled;
  for (const char* f : {"hyper.dat", "hyper.prm", "lodscan.par"}) bundled.Write(f, BundledFile(f));
  const ProgramRun expected = bundled.Run(SHORT_RUN);
  ASSERT_EQ(expected.status, 0) << expected.out;

  Sandbox box;
  ImportHyper(box);
  box.Write("hyper/hyper.prm", BundledFile("hyper.prm"));
  const ProgramRun imported = RunProgramIn(box, "hyper", SHORT_RUN);
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.out, expected.out);
  EXPECT_EQ(box.Read("hyper/hyper.res"), bundled.Read("hyper.res"));
}

// The written parameter file starts the fit without QTL at its answer: the program's
// fitted mean and variance are the start values, and its scan finds the bundled maximum.
TEST(RoundTrip, ImportedFolderRunsAsItIs) {
  Sandbox bundled;
  for (const char* f : {"hyper.dat", "hyper.prm", "lodscan.par"}) bundled.Write(f, BundledFile(f));
  ASSERT_EQ(bundled.Run("5\n0\n").status, 0);

  Sandbox box;
  ImportHyper(box);
  const ProgramRun run = RunProgramIn(box, "hyper", "5\n0\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Stop"), std::string::npos) << run.out;
  const std::string result = box.Read("hyper/hyper.res");
  const std::string parameters = box.Read("hyper/hyper.prm");
  const std::vector<std::string> lines = LfLines(parameters);
  const double startMean = std::stod(lines.at(4).substr(20, 12));
  const double startVariance = std::stod(lines.at(12).substr(20, 12));
  EXPECT_NEAR(NullFitValue(result, 1), startMean, 0.00005);
  EXPECT_NEAR(NullFitValue(result, 9), startVariance, 0.00005);
  EXPECT_NEAR(MaxLod(result), MaxLod(bundled.Read("hyper.res")), 0.001);
}

// A byte-order mark, CR LF line ends and every field quoted change nothing.
TEST(RoundTrip, CsvVariantsWriteTheSameFolder) {
  Sandbox plain, variant;
  ImportHyper(plain);
  ImportHyper(variant, CsvStyle{"\r\n", true, true});
  for (const char* f : {"hyper/hyper.dat", "hyper/hyper.prm", "hyper/lodscan.par"})
    EXPECT_EQ(variant.Read(f), plain.Read(f)) << f;
}


// A cross beyond 500 individuals and 100 markers, written by the synthetic generator both as
// an analysis folder and as CSV: the imported folder gives the program the same run.
TEST(RoundTrip, CrossBeyondTheOldLimitsGivesTheSameRun) {
  lodscan::synthetic::CrossRecipe recipe;
  recipe.individuals = 600;
  recipe.markers = 300;
  recipe.groups = 3;
  recipe.missing = 0.1;
  recipe.seed = 18;
  const lodscan::synthetic::Cross cross = lodscan::synthetic::MakeCross(recipe);
  Sandbox direct;
  lodscan::synthetic::WriteFolder(cross, direct.dir());
  const ProgramRun expected = direct.Run(SHORT_RUN);
  ASSERT_EQ(expected.status, 0) << expected.out;

  Sandbox box;
  box.Write("cross.csv", lodscan::synthetic::CsvText(cross));
  const Imported run = RunImportIn(box, {"@/cross.csv", "--transform", "fixed"});
  ASSERT_EQ(run.status, 0) << run.err;
  box.Write("cross/cross.prm", lodscan::synthetic::ParameterFileText());
  const ProgramRun imported = RunProgramIn(box, "cross", SHORT_RUN);
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.out, expected.out);
  EXPECT_EQ(box.Read("cross/cross.res"), direct.Read("cross.res"));
  // Records of 300 codes go on over two lines of the data file.
  EXPECT_NE(box.Read("cross/cross.dat").find("/(255I1))"), std::string::npos);
}

}  // namespace
}  // namespace lodscan::import::test

// What the import makes of a cross: groups and labels, missing values, the chosen trait and chromosomes, codes.
#include <gtest/gtest.h>

#include <string>

#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Chromosome 1 split by Y; chromosome 2 out of order; one individual without bp; the
// genotypes missing as "-", "NA" and empty.
const std::string CROSS =
    "bp,wt,a1,a2,x1,a3,b1,b2\n"
    ",,1,1,Y,1,2,2\n"
    ",,0,12.25,5,30,20,10\n"
    "10.5,3.1,A,H,A,A,H,A\n"
    "11,2.9,H,H,-,H,A,A\n"
    "NA,3.3,A,A,H,NA,H,H\n"
    "9.75,3.0,A,-,A,A,,H\n"
    "12.1,3.4,H,H,H,H,A,A\n"
    "10.2,2.8,A,A,A,H,H,NA\n"
    "11.8,3.6,H,H,H,H,A,H\n"
    "10.9,3.2,A,H,A,A,A,A\n";

TEST(ImportChoices, CommonLayoutBecomesTheProgramsDataFile) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  const Imported run = RunImportIn(box, {"@/cross.csv", "--transform", "fixed"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(box.Read("cross/cross.dat"),
            "Imported from cross.csv: trait bp; chromosomes 1 Y 2\n"
            "   7   1   6   3\n"
            "(25I3)\n"
            "(10F7.2)\n"
            "(F7.2,1X,6I1)\n"
            "  1  1  1  3  2  2\n"
            "    .00  12.25  30.00   5.00  20.00  10.00\n"
            "  10.50 131131\n"
            "  11.00 333011\n"
            "   9.75 101103\n"
            "  12.10 333311\n"
            "  10.20 113130\n"
            "  11.80 333313\n"
            "  10.90 131111\n");
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"cross", "cross.csv"}));
  for (const char* said : {"7 with a value of bp; 1 without one, left out", "Y (not a number of its own: label 3)",
                           "1 (its markers were apart in the file, gathered here in file order)",
                           "warning: ", "(marker b2): position 10 cM comes before 20 cM of marker b1 (column 7)",
                           "To run the analysis: cd "}) {
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  }
}

// The program reads the folder as it is: only its own map-order warning, then the scan.
TEST(ImportChoices, ProgramAnalysesTheFolder) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  ASSERT_EQ(RunImportIn(box, {"@/cross.csv", "-o", "@/analysis"}).status, 0);
  const ProgramRun run = RunProgramIn(box, "analysis", "5\n0\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string& console = run.out;
  EXPECT_EQ(console.rfind("POSITION AT MARKER           6 < POS. AT            5\r\nCORRECT SEQUENCE\r\n", 0), 0u)
      << console;
  EXPECT_EQ(console.find("Stop"), std::string::npos) << console;
  EXPECT_NE(box.Read("analysis/cross.res").find("MAX.LOD="), std::string::npos);
}

TEST(ImportChoices, TraitAndChromosomesChosen) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  const Imported run = RunImportIn(box, {"@/cross.csv", "--trait", "wt", "--chr", "2,Y", "-o", "@/wt", "--transform", "fixed"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(box.Read("wt/cross.dat"),
            "Imported from cross.csv: trait wt; chromosomes Y 2\n"
            "   8   1   3   2\n"
            "(25I3)\n"
            "(12F6.1)\n"
            "(F5.1,1X,3I1)\n"
            "  3  2  2\n"
            "   5.0  20.0  10.0\n"
            "  3.1 131\n"
            "  2.9 011\n"
            "  3.3 333\n"
            "  3.0 103\n"
            "  3.4 311\n"
            "  2.8 130\n"
            "  3.6 313\n"
            "  3.2 111\n");
}

// Other genotype and missing codes give the same file as the defaults: CROSS with H
// written B, "-" written "." and NA written "x".
TEST(ImportChoices, GenotypeAndMissingCodes) {
  const std::string other =
      "bp,wt,a1,a2,x1,a3,b1,b2\n"
      ",,1,1,Y,1,2,2\n"
      ",,0,12.25,5,30,20,10\n"
      "10.5,3.1,A,B,A,A,B,A\n"
      "11,2.9,B,B,.,B,A,A\n"
      "x,3.3,A,A,B,x,B,B\n"
      "9.75,3.0,A,.,A,A,,B\n"
      "12.1,3.4,B,B,B,B,A,A\n"
      "10.2,2.8,A,A,A,B,B,x\n"
      "11.8,3.6,B,B,B,B,A,B\n"
      "10.9,3.2,A,B,A,A,A,A\n";
  Sandbox box;
  box.Write("cross.csv", CROSS);
  box.Write("other.csv", other);
  ASSERT_EQ(RunImportIn(box, {"@/cross.csv"}).status, 0);
  const Imported run = RunImportIn(box, {"@/other.csv", "--genotypes", "A,B", "--na", ".,x"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected = box.Read("cross/cross.dat"), got = box.Read("other/other.dat");
  EXPECT_EQ(got.substr(got.find('\n')), expected.substr(expected.find('\n')));  // all but the title
}

}  // namespace
}  // namespace lodscan::import::test

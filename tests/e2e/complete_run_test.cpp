// Complete runs: the dialogue, the result file, the scan and the permutation test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// Reads a number from a fixed-width field that starts at 1-based column `first`; Field(line, 6,
// 16) reads columns 6 to 21.
double Field(const std::string& line, size_t first, size_t width) { return std::stod(line.substr(first - 1, width)); }

struct Counts {
  int headers = 0;
  int positions = 0;
};

// Result file with default inputs and step 2.5: group 1 runs 0 .. 30.1 (13 positions),
// group 2 runs 0 .. 20 (9 positions).
constexpr int GROUP1_POSITIONS = 13;
constexpr int GROUP2_POSITIONS = 9;

// The console holds 2 dialogue lines, 24 scan lines (2 group headers plus 13 + 9 positions), the
// permute prompt, and 2 lines for each of the 2 permutations: 31 in all. The result file holds the
// null-fit line, the same 24 scan lines, the maximum line and 2 permutation lines: 28.
TEST(CompleteRun, TwoPermutationsLineByLine) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("2.5\n2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const std::vector<std::string> console = CrLfLines(run.out);
  const std::vector<std::string> result = CrLfLines(box.Read("cross.res"));
  const size_t scanLines = 2 + GROUP1_POSITIONS + GROUP2_POSITIONS;
  ASSERT_EQ(console.size(), 2 + scanLines + 1 + 2 * 2);
  ASSERT_EQ(result.size(), 1 + scanLines + 1 + 2);
  EXPECT_NE(run.out.substr(run.out.size() - 2), "\r\n") << "the normal end writes nothing more";

  // Dialogue and null fit.
  EXPECT_EQ(console[0], "INPUT STEP FOR LINEAR SCAN:");
  // The console line is a 15-character label followed by the null log-likelihood, 39 characters in
  // all.
  ASSERT_EQ(console[1].size(), 39u);
  EXPECT_EQ(console[1].substr(0, 15), " LH NOT LINKED=");
  const double lh0 = std::stod(console[1].substr(15));
  ASSERT_EQ(result[0].size(), 149u);
  EXPECT_EQ(result[0].substr(0, 5), "*****");
  // The result file's first line starts with five asterisks, followed by the same null
  // log-likelihood in columns 6 to 21, equal to the console's within a relative 1e-8.
  EXPECT_NEAR(Field(result[0], 6, 16), lh0, std::fabs(lh0) * 1e-8);

  // Scan: console header = result header without its first column; position lines.
  double largestLod = 0.0;
  // `c` and `r` index the console and the result file. They start past the lines that only one of
  // them has (the dialogue and the null-fit line), then advance together, because each scan line
  // is written to both.
  size_t c = 2;
  size_t r = 1;
  for (int g = 1; g <= 2; ++g) {
    const int positions = g == 1 ? GROUP1_POSITIONS : GROUP2_POSITIONS;
    ASSERT_EQ(result[r].size(), 56u);
    EXPECT_EQ(result[r].substr(0, 15), "   scan: group ");
    // The console header is the result header with its first character dropped.
    EXPECT_EQ(console[c], result[r].substr(1));
    ++c;
    ++r;
    for (int p = 0; p < positions; ++p, ++c, ++r) {
      const std::string& line = result[r];
      ASSERT_EQ(line.size(), 178u) << line;
      EXPECT_EQ(line.substr(14, 11), " -2LN(LIK)=");
      EXPECT_EQ(line.substr(35, 5), " LOD=");
      // Position p of a group is at 2.5 * p cM, starting from 0.
      EXPECT_NEAR(Field(line, 1, 6), 2.5 * p, 1e-9);
      // The field -2LN(LIK) in columns 26 to 35, divided by -2, gives the position's
      // log-likelihood. The LOD in columns 41 to 50 must equal that value less lh0, within 1e-5
      // plus 1e-8.
      const double lh = Field(line, 26, 10) / -2.0;
      const double lod = Field(line, 41, 10);
      EXPECT_NEAR(lod, lh - lh0, 1e-5 + 1e-8);
      ASSERT_EQ(console[c].size(), 56u);
      EXPECT_EQ(console[c].substr(0, 7), "POS,LOD");
      const double consoleLod = std::stod(console[c].substr(32));
      EXPECT_NEAR(consoleLod, lod, 5e-6);
      // `largestLod` starts at 0, so the MAX.LOD checked below is never under 0 even if every LOD
      // is negative.
      largestLod = std::max(largestLod, consoleLod);
    }
  }

  // Maximum line: result file only.
  ASSERT_EQ(result[r].size(), 20u);
  EXPECT_EQ(result[r].substr(0, 10), "  MAX.LOD=");
  EXPECT_NEAR(Field(result[r], 11, 10), largestLod, 5e-6);
  ++r;

  // Permutation test: prompt, then per permutation a null-fit console line and the
  // permutation line, whose result-file copy comes first.
  EXPECT_EQ(console[c++], " permute? (0/number)");
  // Each permutation writes a null-fit line to the console, then its MAX.LOD line. The result-file
  // copy of that line has one more leading character. Its 16-character prefix holds only while p
  // has a single digit.
  for (int p = 1; p <= 2; ++p, ++r) {
    EXPECT_EQ(console[c++].substr(0, 15), " LH NOT LINKED=");
    ASSERT_EQ(result[r].size(), 26u);
    EXPECT_EQ(result[r].substr(0, 16), "     " + std::to_string(p) + "  MAX.LOD=");
    EXPECT_GE(Field(result[r], 17, 10), 0.0);
    EXPECT_EQ(console[c++], result[r].substr(1));
  }
}

// Two separate folders with the same inputs and answers must give identical console and result
// bytes, so nothing in the run depends on timing or on the folder.
TEST(CompleteRun, SameInputGivesIdenticalBytes) {
  Sandbox first;
  Sandbox second;
  WriteDefaultInputs(first);
  WriteDefaultInputs(second);
  const ProgramRun a = first.Run("2.5\n2\n");
  const ProgramRun b = second.Run("2.5\n2\n");
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(first.Read("cross.res"), second.Read("cross.res"));
}

// With the gene fixed on group 2, only group 1 is scanned. The result file has the null line, one
// header, 13 positions and MAX.LOD. The console ends on the last position line with no permute
// prompt.
TEST(CompleteRun, OneFixedGeneSkipsItsGroupAndAsksNoPermutations) {
  ControlLines control;
  control.nfix = " 1";
  control.fixedGenes = {"  2   5.000"};
  Sandbox box;
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("2.5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> console = CrLfLines(run.out);
  const std::vector<std::string> result = CrLfLines(box.Read("cross.res"));
  ASSERT_EQ(result.size(), 1u + 1 + GROUP1_POSITIONS + 1);
  EXPECT_EQ(result[1].substr(0, 18), "   scan: group   1");
  EXPECT_EQ(result.back().substr(0, 10), "  MAX.LOD=");
  ASSERT_EQ(console.size(), 2u + 1 + GROUP1_POSITIONS);
  EXPECT_EQ(console.back().substr(0, 7), "POS,LOD");
}

// A fixed position of -5 cM lies before group 2's start at 0. The run stops with status 1 right
// after group 1's header: the console has the prompt, the null fit, the header, the message and
// the stop line, and the result file keeps only its first two lines.
TEST(CompleteRun, FixedGeneBeforeItsGroupStopsAtTheFirstPosition) {
  ControlLines control;
  control.nfix = " 1";
  control.fixedGenes = {"  2  -5.000"};
  Sandbox box;
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("2.5\n");
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> console = CrLfLines(run.out);
  ASSERT_EQ(console.size(), 5u);
  EXPECT_EQ(console[2], "  scan: group   1   ; start at   .00  ; finish at 30.10");
  EXPECT_EQ(console[3], "NON REULEZZZ");
  EXPECT_EQ(console[4], "Stop - Program terminated.");
  const std::vector<std::string> result = CrLfLines(box.Read("cross.res"));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[1], "   scan: group   1   ; start at   .00  ; finish at 30.10");
}

TEST(CompleteRun, StepThatCannotMoveTheScanIsAskedAgain) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("0\n-1\n/\n1e-300\n2.5\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> console = CrLfLines(run.out);
  const std::string refusal = " THE STEP MUST BE ABOVE 0 AND LARGE ENOUGH TO MOVE THE SCAN";
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(console.at(2 * k), "INPUT STEP FOR LINEAR SCAN:");
    EXPECT_EQ(console.at(2 * k + 1), refusal);
  }
  EXPECT_EQ(console.at(8), "INPUT STEP FOR LINEAR SCAN:");
  EXPECT_EQ(console.at(9).substr(0, 15), " LH NOT LINKED=");
}

// With nothing on standard input, the prompt is written without a line end. The run ends with
// status 1 and read error 24 on standard error, and no result file is made.
TEST(CompleteRun, EndOfInputAtTheStepPromptIsAReadError) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "INPUT STEP FOR LINEAR SCAN:");
  EXPECT_NE(run.err.find("run-time error 24"), std::string::npos) << run.err;
  EXPECT_FALSE(box.Exists("cross.res"));
}

// A trait of -1.00 for the fourth individual ends the run with status 1 before anything reaches
// the console. Standard error begins with math error 31.
TEST(CompleteRun, NegativeTraitValueIsAFloatingPointErrorBeforeThePrompt) {
  Sandbox box;
  WriteDefaultInputs(box);
  DataLines data;
  data.individuals.at(3) = "   -1.00   20.00 1 3 1 0 3";
  box.Write("cross.dat", DataFile(data));
  const ProgramRun run = box.Run("2.5\n0\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("\nrun-time error 31: MATH\n- ", 0), 0u) << run.err;
}

// Writing to /dev/full fails, so the run ends with status 1 and write error 30, which names the
// file.
TEST(CompleteRun, FullDiskIsAWriteError) {
  ControlLines control;
  control.result = "/dev/full";
  Sandbox box;
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("2.5\n0\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("run-time error 30: WRITE(/dev/full)"), std::string::npos) << run.err;
}

// Marker 3 at 10.00 cM lies below marker 2 at 12.50. This prints the two warning lines before the
// step prompt, and the run still ends with status 0.
TEST(CompleteRun, MapOrderWarningsDoNotStopTheRun) {
  Sandbox box;
  WriteDefaultInputs(box);
  DataLines data;
  data.positions = "    0.00   12.50   10.00    0.00   20.00";
  box.Write("cross.dat", DataFile(data));
  const ProgramRun run = box.Run("2.5\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> console = CrLfLines(run.out);
  EXPECT_EQ(console.at(0), "POSITION AT MARKER           3 < POS. AT            2");
  EXPECT_EQ(console.at(1), "CORRECT SEQUENCE");
  EXPECT_EQ(console.at(2), "INPUT STEP FOR LINEAR SCAN:");
}

// An individual's record spread over four lines by "/" and by reversion to a repeated
// group reads the same values as the one-line layout, so the run's output is the same.
TEST(CompleteRun, IndividualRecordOverSeveralLines) {
  Sandbox oneLine;
  WriteDefaultInputs(oneLine);
  Sandbox spread;
  WriteDefaultInputs(spread);
  DataLines data;
  data.individualFormat = "(2F8.2/2(I2))";
  // Each 26-character row is split into four lines. The first holds the two F8.2 values in 16
  // characters. The format then reverts to 2(I2), so the next two lines hold two 2-character
  // integers each and the last line holds the fifth.
  for (auto& row : data.individuals) {
    row = row.substr(0, 16) + "\n" + row.substr(16, 4) + "\n" + row.substr(20, 4) + "\n" + row.substr(24, 2);
  }
  spread.Write("cross.dat", DataFile(data));
  const ProgramRun a = oneLine.Run("5\n0\n");
  const ProgramRun b = spread.Run("5\n0\n");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(oneLine.Read("cross.res"), spread.Read("cross.res"));
}

}  // namespace
}  // namespace lodscan::test

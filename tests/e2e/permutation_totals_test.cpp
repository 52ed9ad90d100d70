// LODSCAN_STATS=1: the permutation test's totals line, and the proof that the bounds pass over
// positions: on one thread, 100 permutations of the bundled example at 1 cM fit on average at
// most 3 positions each besides the refit, with a two-level covariate too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

std::string ExampleFile(const std::string& name) {
  std::ifstream file(std::string(LODSCAN_SOURCE_DIR) + "/examples/hyper/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(PermutationTotals, TheExamplesPermutationsFitAtMostThreePositionsEach) {
  Sandbox box;
  for (const char* name : {"lodscan.par", "hyper.dat", "hyper.prm"}) box.Write(name, ExampleFile(name));
  const std::vector<std::string> args = {"--step", "1", "--permutations", "100"};
  const ProgramRun counted = box.Run("", args, {{"LODSCAN_THREADS", "1"}, {"LODSCAN_STATS", "1"}});
  ASSERT_EQ(counted.status, 0) << counted.err;
  const std::regex totals(
      "lodscan: permutations (\\d+), position fits besides the refits (\\d+) \\(([0-9.]+) per permutation\\), "
      "positions passed over (\\d+), seconds in bounds ([0-9.]+) \\(plan ([0-9.]+)\\), in fits ([0-9.]+)\n");
  std::smatch line;
  ASSERT_TRUE(std::regex_search(counted.err, line, totals)) << counted.err;
  const long permutations = std::stol(line[1]);
  const long fits = std::stol(line[2]);
  const long passed = std::stol(line[4]);
  EXPECT_EQ(permutations, 100);
  EXPECT_LE(fits, 3 * permutations);
  EXPECT_EQ(fits + passed, permutations * 542);  // the example's scan at 1 cM has 542 positions
  // The line is all the variable adds: the console is the same without it.
  const ProgramRun plain = box.Run("", args, {{"LODSCAN_THREADS", "1"}, {"LODSCAN_STATS", std::nullopt}});
  EXPECT_EQ(plain.out, counted.out);
  EXPECT_EQ(plain.err, "");
}

// The example with a two-level covariate (drawn 0 or 1 for each mouse, a coefficient free
// as parameter 10): the covariate's column joins the bounds' span, and the permutations
// still fit at most 3 positions each besides the refit.
TEST(PermutationTotals, WithATwoLevelCovariateAtMostThreePositionsEach) {
  Sandbox box;
  box.Write("lodscan.par", ExampleFile("lodscan.par"));
  std::istringstream data(ExampleFile("hyper.dat"));
  std::string text;
  uint32_t draw = 12345;
  int line = 0, records = 0;
  for (std::string row; std::getline(data, row); ++line) {
    if (line == 1) row = " 250   2  93   7";
    if (line == 4) row = "(2F7.2,1X,93I1)";
    if (line > 4 && row.size() == 101) {
      draw = draw * 1103515245u + 12345u;
      row.insert(7, (draw >> 16) % 2 == 0 ? "   0.00" : "   1.00");
      ++records;
    }
    text += row + "\n";
  }
  ASSERT_EQ(records, 250);
  box.Write("hyper.dat", text);
  std::string parameters = ExampleFile("hyper.prm");
  parameters.replace(parameters.find("\n  9\n"), 5, "\n 10\n");
  parameters += "SEX          10  0 1     0.00000     0.10000    -5.00000     5.00000\n";
  box.Write("hyper.prm", parameters);
  box.Write("analysis.tsv",
            "field\tindex\tvalue\nformat\t0\tlodscan analysis folder 1\ncovariate\t2\tsex\ncovariate_parameter\t2\t10\n");
  const std::vector<std::string> args = {"--step", "1", "--permutations", "100"};
  const ProgramRun counted = box.Run("", args, {{"LODSCAN_THREADS", "1"}, {"LODSCAN_STATS", "1"}});
  ASSERT_EQ(counted.status, 0) << counted.err;
  const std::regex totals("position fits besides the refits (\\d+) .*positions passed over (\\d+),");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(counted.err, found, totals)) << counted.err;
  EXPECT_LE(std::stol(found[1]), 3 * 100);
  EXPECT_EQ(std::stol(found[1]) + std::stol(found[2]), 100 * 542);
}

}  // namespace
}  // namespace lodscan::test

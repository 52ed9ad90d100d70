// LODSCAN_STATS=1: the permutation test's totals line, and the proof that the bounds pass over
// positions: on one thread, 100 permutations of the bundled example at 1 cM fit on average at
// most 3 positions each besides the refit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace lodscan::test

// lodscan --seed and lodscan-report --pool: runs of different seeds draw other permutations
// of the same real data, and the report pools the maxima of finished runs of the same inputs
// and options whose draws do not overlap, refusing the others by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/sandbox.h"
#include "report/report_command.h"

namespace lodscan::report_tool {
namespace {

using lodscan::test::Sandbox;

const std::filesystem::path CASE = std::filesystem::path(LODSCAN_SOURCE_DIR) / "tests/golden/cases/hyper-step5-perm30";

// A run of the hyper cross in folder `name` of the box with the options.
void RunIn(const Sandbox& box, const std::string& name, const std::vector<std::string>& options) {
  std::filesystem::create_directory(box.Path(name));
  for (const char* input : {"lodscan.par", "hyper.dat", "hyper.prm"}) {
    std::filesystem::copy_file(CASE / input, box.Path(name + "/" + input));
  }
  std::vector<std::string> args;
  for (const std::string& o : options) args.push_back("'" + o + "'");
  std::string command = "cd '" + box.Path(name) + "' && '" LODSCAN_EXE "'";
  for (const std::string& a : args) command += " " + a;
  ASSERT_EQ(std::system((command + " > /dev/null 2>&1").c_str()), 0) << command;
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Report(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunReportCommand(args, out, err);
  return Outcome{status, out.str(), err.str()};
}

// The result file's lines from its first permutation line on.
std::string PermutationLines(const std::string& result) { return result.substr(result.find("     1  MAX.LOD=")); }

TEST(PooledSeeds, RunsOfOtherSeedsPoolAndTheRestAreRefusedByName) {
  Sandbox box;
  RunIn(box, "a", {"--step", "5", "--permutations", "30"});
  RunIn(box, "b", {"--step", "5", "--permutations", "30", "--seed", "1"});
  RunIn(box, "c", {"--step", "5", "--permutations", "30", "--seed", "2"});
  // The seed changes the permutations, not the real data's lines, and the record says it.
  const std::string a = box.Read("a/hyper.res");
  const std::string b = box.Read("b/hyper.res");
  EXPECT_EQ(a.substr(0, a.find("     1  MAX.LOD=")), b.substr(0, b.find("     1  MAX.LOD=")));
  EXPECT_NE(PermutationLines(a), PermutationLines(b));
  EXPECT_EQ(a, (std::ostringstream() << std::ifstream(CASE / "expected.res").rdbuf()).str());
  EXPECT_NE(box.Read("b/hyper.run.tsv").find("\nseed\t0\t1\n"), std::string::npos);

  const Outcome pooled = Report({box.Path("a/hyper.res"), "--pool", box.Path("b/hyper.res"), box.Path("c/hyper.res"),
                                 "-o", box.Path("a.svg")});
  ASSERT_EQ(pooled.status, 0) << pooled.err;
  EXPECT_NE(pooled.out.find("from the 90 permutation maxima"), std::string::npos) << pooled.out;
  EXPECT_NE(pooled.out.find("Pooled: the permutation maxima of 3 runs, 90 in all:"), std::string::npos) << pooled.out;
  EXPECT_NE(pooled.out.find("b/hyper.res (seed 1, 30)"), std::string::npos) << pooled.out;

  RunIn(box, "same-seed", {"--step", "5", "--permutations", "30", "--seed", "1"});
  RunIn(box, "other-step", {"--step", "2.5", "--permutations", "30", "--seed", "3"});
  RunIn(box, "stopped", {"--step", "5", "--permutations", "30", "--seed", "4"});
  const std::string record = box.Read("stopped/hyper.run.tsv");
  box.Write("stopped/hyper.run.tsv", record.substr(0, record.find("complete\t")));
  const struct {
    const char* run;
    const char* message;
  } refused[] = {
      {"same-seed", "same-seed/hyper.res: its permutations draw from the stream where"},
      {"other-step", "other-step/hyper.res: a run of other inputs or options than"},
      {"stopped", "stopped/hyper.res: the run stopped before its end"},
  };
  for (const auto& r : refused) {
    const Outcome o =
        Report({box.Path("b/hyper.res"), "--pool", box.Path(std::string(r.run) + "/hyper.res"), "-o", box.Path("x.svg")});
    EXPECT_EQ(o.status, 1) << r.run;
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
  }
}

TEST(PooledSeeds, ASeedTakesItsRangeOfDrawsOnly) {
  Sandbox box;
  // 250 individuals: 400,000 permutations take the 10^8 draws up to the next seed's start.
  std::filesystem::create_directory(box.Path("a"));
  for (const char* input : {"lodscan.par", "hyper.dat", "hyper.prm"}) {
    std::filesystem::copy_file(CASE / input, box.Path(std::string("a/") + input));
  }
  const std::string command = "cd '" + box.Path("a") + "' && '" LODSCAN_EXE "' --step 5 --permutations 400001 --seed 20 > /dev/null 2> err.txt";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_NE(box.Read("a/err.txt").find("give at most 400000 permutations per seed"), std::string::npos);
  EXPECT_FALSE(box.Exists("a/hyper.res"));
}

}  // namespace
}  // namespace lodscan::report_tool

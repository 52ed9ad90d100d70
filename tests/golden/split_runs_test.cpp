// The golden runs with permutations made in parts and merged, and killed and resumed: the
// result file, its run record and its effects table are those of the uninterrupted run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/sandbox.h"
#include "golden/golden_case.h"

namespace lodscan::test {
namespace {

const std::filesystem::path CASES = std::filesystem::path(LODSCAN_SOURCE_DIR) / "tests/golden/cases";

// The cases whose runs make permutations (and the one that stops in its scan before them).
const char* const PERMUTATION_CASES[] = {
    "cross-null-infeasible-perm2", "cross-perm12",        "cross-refit-infeasible-perm4",
    "cross-scan-infeasible-perm2", "cross-tie-later-free-perm3", "cross-ties-perm4",
    "cross-zero-step-perm4",       "hyper-step1-perm10",  "hyper-step5-perm30"};

// The case's answers as options: --step S --permutations N.
std::vector<std::string> AnswerOptions(const GoldenCase& c) {
  const std::vector<std::string> lines = CrLfLines(std::regex_replace(c.answers, std::regex("\r?\n"), "\r\n"));
  return {"--step", lines.at(0), "--permutations", lines.at(1)};
}

int Permutations(const GoldenCase& c) { return std::stoi(AnswerOptions(c)[3]); }

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The files a run leaves beside its result file, read from a folder.
struct RunFilesRead {
  std::string result, record, effects;
  bool operator==(const RunFilesRead&) const = default;
};
RunFilesRead Read(const Sandbox& box, const GoldenCase& c) {
  return {box.Read(c.resultName), box.Read(c.recordName), box.Exists(c.effectsName) ? box.Read(c.effectsName) : ""};
}

void Fill(const Sandbox& box, const GoldenCase& c) {
  for (const auto& [name, content] : c.inputs) box.Write(name, content);
}

// The uninterrupted run with the answers as options: the files to match.
RunFilesRead Unsplit(const GoldenCase& c) {
  Sandbox box;
  Fill(box, c);
  const ProgramRun run = box.Run("", AnswerOptions(c));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(box.Read(c.resultName), *c.result);  // the recorded result file
  return Read(box, c);
}

TEST(SplitRuns, PartsMadeInAnyOrderAndMergedGiveTheUnsplitRunsFiles) {
  for (const char* name : PERMUTATION_CASES) {
    const GoldenCase c = LoadCase(CASES / name);
    const RunFilesRead expected = Unsplit(c);
    // More parts than permutations leaves some parts empty.
    for (const int n : {2, 3, Permutations(c) + 1}) {
      Sandbox box;
      Fill(box, c);
      for (int k = n; k >= 1; --k) {
        const ProgramRun part = box.Run("", With(AnswerOptions(c), {"--part", std::to_string(k) + "/" + std::to_string(n)}),
                                        {{"LODSCAN_THREADS", k % 2 == 0 ? "2" : "1"}});
        ASSERT_EQ(part.status, 0) << name << " part " << k << "/" << n << ": " << part.err;
        // A part writes no result file and no run record.
        EXPECT_FALSE(box.Exists(c.resultName) || box.Exists(c.recordName)) << name;
      }
      const ProgramRun merge = box.Run("", With(AnswerOptions(c), {"--merge"}));
      ASSERT_EQ(merge.status, 0) << name << ": " << merge.err;
      EXPECT_TRUE(Read(box, c) == expected) << name << ", " << n << " parts";
    }
  }
}

TEST(SplitRuns, TheMergeRefusesPartsThatDoNotMakeTheRun) {
  const GoldenCase c = LoadCase(CASES / "hyper-step5-perm30");
  const std::vector<std::string> answers = AnswerOptions(c);
  const struct {
    const char* what;
    void (*spoil)(const Sandbox& box);
    const char* message;
  } cases[] = {
      {"a missing part", [](const Sandbox& box) { std::filesystem::remove(box.Path("hyper.part-2-of-3")); },
       "hyper.part-2-of-3: the part is missing"},
      {"an incomplete part",
       [](const Sandbox& box) {
         const std::string text = box.Read("hyper.part-3-of-3");
         box.Write("hyper.part-3-of-3", text.substr(0, text.find("complete\t")));
       },
       "hyper.part-3-of-3: the part is incomplete"},
      {"a part of another seed",
       [](const Sandbox& box) {
         const std::string text = box.Read("hyper.part-1-of-3");
         box.Write("hyper.part-1-of-3", std::regex_replace(text, std::regex("\nseed\t0\t0\n"), "\nseed\t0\t3\n"));
       },
       "hyper.part-1-of-3: the part was made from other inputs or options than this run: its seed is '3'"},
      {"a part of another split: two parts of one slice",
       [](const Sandbox& box) { box.Write("hyper.part-1-of-2", box.Read("hyper.part-1-of-3")); }, "different numbers of parts"},
      {"no part at all",
       [](const Sandbox& box) {
         for (const char* part : {"hyper.part-1-of-3", "hyper.part-2-of-3", "hyper.part-3-of-3"}) {
           std::filesystem::remove(box.Path(part));
         }
       },
       "no part of hyper.res to merge"},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    Sandbox box;
    Fill(box, c);
    for (int k = 1; k <= 3; ++k) {
      ASSERT_EQ(box.Run("", With(answers, {"--part", std::to_string(k) + "/3"})).status, 0);
    }
    box.Write("hyper.res", "an earlier result\r\n");
    bad.spoil(box);
    const ProgramRun merge = box.Run("", With(answers, {"--merge"}));
    EXPECT_EQ(merge.status, 1);
    EXPECT_NE(merge.err.find(bad.message), std::string::npos) << merge.err;
    // Refused before any file is touched.
    EXPECT_EQ(box.Read("hyper.res"), "an earlier result\r\n");
    EXPECT_FALSE(box.Exists("hyper.run.tsv"));
  }
  // --part, --merge and --resume need both answers on the command line.
  Sandbox box;
  Fill(box, c);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--part", "1/2", "--step", "5"},
                                               std::vector<std::string>{"--merge", "--permutations", "30"},
                                               std::vector<std::string>{"--resume"}}) {
    const ProgramRun run = box.Run("5\n30\n", args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("give --step and --permutations"), std::string::npos) << run.err;
  }
  EXPECT_EQ(box.Names().size(), c.inputs.size());
}

// Starts the program in the folder and kills it (SIGKILL) once the result file holds
// `lines` permutation lines, or after `delay`, or not at all when it ends first.
void RunAndKill(const Sandbox& box, const GoldenCase& c, const std::vector<std::string>& args, int lines,
                std::chrono::microseconds delay) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(box.dir().c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(LODSCAN_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LODSCAN_EXE, argv.data());
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  const std::regex permutationLine(R"(\r\n +[0-9]+  MAX\.LOD=)");
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return;
    const std::string result = box.Exists(c.resultName) ? box.Read(c.resultName) : "";
    const auto found = std::distance(std::sregex_iterator(result.begin(), result.end(), permutationLine), {});
    if ((lines > 0 && found >= lines) || (lines == 0 && std::chrono::steady_clock::now() - start >= delay)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(SplitRuns, ARunKilledAnywhereAndResumedGivesTheUninterruptedRunsFiles) {
  std::mt19937 random(27);
  int midway = 0;  // kills that left some permutation lines but not all
  for (const char* name : PERMUTATION_CASES) {
    const GoldenCase c = LoadCase(CASES / name);
    const RunFilesRead expected = Unsplit(c);
    const int nperm = Permutations(c);
    // Killed once so many lines are written, and at random times.
    std::vector<std::pair<int, int>> kills;  // lines, microseconds
    for (int k = 1; k < nperm; k += 1 + nperm / 4) kills.push_back({k, 0});
    for (int r = 0; r < 3; ++r) kills.push_back({0, std::uniform_int_distribution<int>(0, 150000)(random)});
    for (const auto& [lines, micros] : kills) {
      Sandbox box;
      Fill(box, c);
      RunAndKill(box, c, AnswerOptions(c), lines, std::chrono::microseconds(micros));
      if (!box.Exists(c.recordName) || box.Read(c.recordName).find("complete\t") != std::string::npos) continue;
      if (box.Read(c.resultName).find("     1  MAX.LOD=") != std::string::npos) ++midway;
      const ProgramRun resumed = box.Run("", With(AnswerOptions(c), {"--resume"}));
      ASSERT_EQ(resumed.status, 0) << name << ": " << resumed.err;
      EXPECT_TRUE(Read(box, c) == expected) << name << ", killed after " << lines << " lines / " << micros << " us";
      EXPECT_FALSE(box.Exists("cross.count.tsv") || box.Exists("hyper.count.tsv")) << name;
    }
  }
  EXPECT_GT(midway, 0);
}

// A last line cut in two, and lines after the permutations' that are not theirs: dropped and
// made again. A run of other options, and a finished run, are refused.
TEST(SplitRuns, AResumeDropsADamagedLastLineAndRefusesAnotherRun) {
  const GoldenCase c = LoadCase(CASES / "cross-refit-infeasible-perm4");
  const RunFilesRead expected = Unsplit(c);
  const std::size_t lastLine = expected.result.rfind("     4  MAX.LOD=");
  const std::string unfinished = expected.record.substr(0, expected.record.find("complete\t"));
  for (const std::size_t cut : {lastLine + 3, lastLine + 26, lastLine}) {
    Sandbox box;
    Fill(box, c);
    box.Write(c.resultName, expected.result.substr(0, cut));
    box.Write(c.recordName, unfinished);
    // Where the count dropped (permutation 2), as the killed run left it.
    ASSERT_EQ(box.Run("", With(AnswerOptions(c), {"--part", "1/2"})).status, 0);
    const std::string part = box.Read("cross.part-1-of-2");
    const std::size_t fit = part.find("end_fit\t0\t") + 10;
    box.Write("cross.count.tsv", "field\tindex\tvalue\npermutation\t0\t2\nfit\t0\t" +
                                     part.substr(fit, part.find('\n', fit) - fit) + "\n");
    const ProgramRun resumed = box.Run("", With(AnswerOptions(c), {"--resume"}));
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(Read(box, c) == expected) << "cut at byte " << cut;
  }
  Sandbox box;
  Fill(box, c);
  box.Write(c.recordName, unfinished);
  const ProgramRun other = box.Run("", {"--step", "5", "--permutations", "4", "--resume"});
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("other inputs or options than these: its step is '2.5'"), std::string::npos) << other.err;
  box.Write(c.recordName, expected.record);
  const ProgramRun finished = box.Run("", With(AnswerOptions(c), {"--resume"}));
  EXPECT_EQ(finished.status, 1);
  EXPECT_NE(finished.err.find("the run finished"), std::string::npos) << finished.err;
}

// A run killed while its record's first rows were written (nothing, some rows, half a row)
// made nothing to keep: a resume makes it anew, whatever an earlier result file holds.
TEST(SplitRuns, AResumeOfARunKilledWhileItsRecordWasWrittenMakesTheRunAnew) {
  const GoldenCase c = LoadCase(CASES / "cross-refit-infeasible-perm4");
  const RunFilesRead expected = Unsplit(c);
  const std::size_t secondRow = expected.record.find('\n') + 1;
  for (const std::size_t cut : {std::size_t{0}, secondRow, secondRow + 5}) {
    Sandbox box;
    Fill(box, c);
    box.Write(c.resultName, expected.result.substr(0, expected.result.size() / 2));
    box.Write(c.recordName, expected.record.substr(0, cut));
    const ProgramRun resumed = box.Run("", With(AnswerOptions(c), {"--resume"}));
    ASSERT_EQ(resumed.status, 0) << "record cut at byte " << cut << ": " << resumed.err;
    EXPECT_TRUE(Read(box, c) == expected) << "record cut at byte " << cut;
  }
}

}  // namespace
}  // namespace lodscan::test

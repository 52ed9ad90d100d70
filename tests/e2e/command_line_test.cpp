// The command line: options that answer the questions, --fix, --grid, --quiet, --help, --version, file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

const std::string STEP_PROMPT = "INPUT STEP FOR LINEAR SCAN:";
const std::string STOP_LINE = "Stop - Program terminated.\r\n";

std::vector<std::string> FilesIn(const Sandbox& box) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(box.dir())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Outcome {
  ProgramRun run;
  std::string result;
};

Outcome RunDefault(const std::string& answers, const std::vector<std::string>& args) {
  Sandbox box;
  WriteDefaultInputs(box);
  Outcome o{box.Run(answers, args), box.Read("cross.res")};
  return o;
}

// The answers given as options show the console that answers from a pipe show: the same
// console, standard error, status and result file.
TEST(AnswerOptions, SameRunAsAnswersThroughStandardInput) {
  const Outcome piped = RunDefault("2.5\n3\n", {});
  ASSERT_EQ(piped.run.status, 0) << piped.run.err;
  const std::vector<std::vector<std::string>> lines = {
      {"--step", "2.5", "--permutations", "3"},
      {"--permutations=3", "--step=2.5"},
      {"--step", "2.50"},  // the permutations still asked, and answered from the pipe
  };
  for (const auto& args : lines) {
    const Outcome given = RunDefault(args.size() == 2 ? "3\n" : "", args);
    EXPECT_EQ(given.run.out, piped.run.out) << args[0];
    EXPECT_EQ(given.run.err, piped.run.err) << args[0];
    EXPECT_EQ(given.run.status, piped.run.status) << args[0];
    EXPECT_EQ(given.result, piped.result) << args[0];
  }
}

// Quiet: no position lines and nothing of the permutations on the console; the result file
// keeps everything.
TEST(AnswerOptions, QuietLeavesOutPositionAndPermutationLines) {
  const Outcome full = RunDefault("2.5\n3\n", {});
  const Outcome quiet = RunDefault("2.5\n3\n", {"--quiet"});
  ASSERT_EQ(quiet.run.status, 0) << quiet.run.err;
  EXPECT_EQ(quiet.result, full.result);
  std::string expected;
  for (const std::string& line : CrLfLines(full.run.out)) {
    if (line.rfind("POS,LOD", 0) == 0) continue;
    expected += (expected.empty() ? "" : "\r\n") + line;
    if (line == " permute? (0/number)") break;
  }
  EXPECT_EQ(quiet.run.out, expected);
  EXPECT_NE(quiet.run.out.find("  scan: group   2"), std::string::npos);
}

// An answer its question refuses: the same message, the stop line, status 2, no result file.
TEST(AnswerOptions, RefusedAnswerEndsTheRunWithStatusTwo) {
  const struct {
    const char* step;
    std::string message;
  } cases[] = {
      {"0", " THE STEP MUST BE ABOVE 0 AND LARGE ENOUGH TO MOVE THE SCAN"},
      {"1e-9", " THE STEP GIVES 50100000000 SCAN POSITIONS; AT MOST 1000000 ARE ALLOWED"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box);
    const ProgramRun run = box.Run("2.5\n0\n", {"--step", c.step});
    EXPECT_EQ(run.status, 2) << c.step;
    EXPECT_EQ(run.out, STEP_PROMPT + "\r\n" + c.message + "\r\n" + STOP_LINE) << c.step;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(box.Exists("cross.res"));
  }
}

// A command line that cannot be followed ends before anything is read or made.
TEST(CommandLine, WrongCommandLineEndsWithStatusTwo) {
  const std::vector<std::vector<std::string>> lines = {
      {"--frobnicate"},
      {"--step"},
      {"--step", "abc"},
      {"--step="},
      {"--permutations", "2.5"},
      {"--permutations", "99999999999"},
      {"cross.dat", "--Step", "1"},
      // Below 0: refused before any file is touched.
      {"--step", "-2.5"},
      {"--permutations", "-5"},
      {"--permutations=-1", "--step", "2.5"},
      // --fix: LABEL@cM, at most twice, never with permutations.
      {"--fix", "2"},
      {"--fix", "@10"},
      {"--fix", "2@"},
      {"--fix", "2@ten"},
      {"--fix", "1@5", "--fix", "2@5", "--fix", "2@10"},
      {"--fix", "2@10", "--permutations", "5"},
      {"--permutations=1", "--fix=2@10"},
      {"--grid", "every"},
      // --seed from 1 to 20; --part K/N with 1 <= K <= N; one of --part, --merge and
      // --resume, each with both answers on the command line.
      {"--seed", "0"},
      {"--seed", "21"},
      {"--seed", "x"},
      {"--part", "3/2", "--step", "2.5", "--permutations", "4"},
      {"--part", "0/2", "--step", "2.5", "--permutations", "4"},
      {"--part", "2", "--step", "2.5", "--permutations", "4"},
      {"--part", "1/2", "--permutations", "4"},
      {"--merge", "--step", "2.5"},
      {"--resume"},
      {"--merge", "--resume", "--step", "2.5", "--permutations", "4"},
  };
  for (const auto& args : lines) {
    Sandbox box;
    WriteDefaultInputs(box);
    const std::vector<std::string> before = FilesIn(box);
    const ProgramRun run = box.Run("2.5\n0\n", args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_EQ(run.err.rfind("lodscan: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("lodscan --help"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(box), before);
  }
}

// The messages name what is wrong.
TEST(CommandLine, RefusalsNameTheirReason) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--step", "-1"}, "the step must not be negative"},
      {{"--permutations", "-5"}, "the number of permutations must not be negative"},
      {{"--fix", "2:10"}, "LABEL@cM"},
      {{"--fix", "2@1O"}, "must be a number"},
      {{"--fix", "1@5", "--fix", "2@5", "--fix", "2@10"}, "at most two genes"},
      {{"--fix", "2@10", "--permutations", "5"}, "no permutation test with fixed genes"},
      {{"--grid", "all"}, "'markers'"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    const ProgramRun run = box.Run("", c.args);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

// A negative number of permutations ends the run before the earlier result file is touched.
TEST(CommandLine, NegativePermutationsKeepTheEarlierResult) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun earlier = box.Run("2.5\n5\n");
  ASSERT_EQ(earlier.status, 0) << earlier.err;
  const std::string result = box.Read("cross.res");
  const std::string record = box.Read("cross.run.tsv");
  const ProgramRun run = box.Run("", {"--step", "2.5", "--permutations", "-5"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(box.Read("cross.res"), result);
  EXPECT_EQ(box.Read("cross.run.tsv"), record);
}

// At the console a negative number of permutations is refused with a message and asked
// again; the step's refusal names a negative step as well.
TEST(ConsoleAnswers, NegativeAnswersAreAskedAgain) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("-2.5\n2.5\n-5\n2\n", {"--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> console = CrLfLines(run.out);
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console[0], STEP_PROMPT);
  EXPECT_EQ(console[1], " THE STEP MUST BE ABOVE 0 AND LARGE ENOUGH TO MOVE THE SCAN");
  EXPECT_EQ(console[2], STEP_PROMPT);
  const std::string prompt = " permute? (0/number)";
  const std::string asked = prompt + "\r\n THE NUMBER OF PERMUTATIONS MUST NOT BE NEGATIVE\r\n" + prompt;
  EXPECT_NE(run.out.find(asked), std::string::npos) << run.out;
  const std::vector<std::string> result = CrLfLines(box.Read("cross.res"));
  ASSERT_GE(result.size(), 2u);
  EXPECT_EQ(result.back().substr(0, 16), "     2  MAX.LOD=") << "two permutations";
  EXPECT_NE(box.Read("cross.run.tsv").find("permutations\t0\t2\n"), std::string::npos);
}

// Arguments that do not begin with "--" are file names, a single "-" too; "--" ends the
// options, and the names keep their order around the options.
TEST(CommandLine, FileNamesAroundOptions) {
  Sandbox box;
  ControlLines control;
  control.data = "";
  control.parameters = "";
  control.result = "";
  box.Write("lodscan.par", ControlFile(control));
  box.Write("-d.dat", DataFile({}));
  box.Write("--p.prm", ParameterFile(DefaultParameterLines()));
  const ProgramRun run = box.Run("", {"-d.dat", "--step", "2.5", "--permutations", "0", "--", "--p.prm", "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(box.Exists("--quiet")) << "the result file's name, taken after \"--\"";
  EXPECT_NE(run.out.find("POS,LOD"), std::string::npos) << "not quiet";
}

TEST(CommandLine, HelpTellsTheFilesQuestionsOptionsAndEnvironment) {
  Sandbox box;
  const ProgramRun run = box.Run("", {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* text : {"lodscan.par", "data file", "parameter file", "result file", "scan step",
                           "number of permutations", "--step S", "--permutations N", "--quiet", "--help",
                           "--version", "--fix LABEL@cM", "--grid markers", "LODSCAN_THREADS",
                           "LODSCAN_EXACT", "LODSCAN_CHECK_FAST", "user-guide.md", "share/doc/lodscan",
                           "run record", "lodscan-import", "lodscan-report", "NAME.effects.tsv", "analysis.tsv",
                           "riself"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << " not in\n" << run.out;
  }
  EXPECT_TRUE(FilesIn(box).empty()) << "--help reads and makes no file";
}

TEST(CommandLine, VersionNamesTheProgram) {
  Sandbox box;
  const ProgramRun run = box.Run("", {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("lodscan ", 0), 0u) << run.out;
  EXPECT_TRUE(FilesIn(box).empty());
}

}  // namespace
}  // namespace lodscan::test

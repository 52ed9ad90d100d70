// The command line: options that answer the questions, --quiet, --help, --version, file names.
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
      {"-2.5", " THE STEP MUST BE ABOVE 0 AND LARGE ENOUGH TO MOVE THE SCAN"},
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
      {"--frobnicate"},         {"--step"},           {"--step", "abc"},        {"--step="},
      {"--permutations", "2.5"}, {"--permutations", "99999999999"}, {"cross.dat", "--Step", "1"},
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
                           "--version", "LODSCAN_THREADS", "LODSCAN_EXACT", "LODSCAN_CHECK_FAST",
                           "user-guide.md", "share/doc/lodscan"}) {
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

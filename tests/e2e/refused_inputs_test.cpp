// Inputs that would destroy a file, run for ever or spoil every fit: refused, every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

namespace fs = std::filesystem;

const std::string STEP_PROMPT = "INPUT STEP FOR LINEAR SCAN:";
const std::string NAME_PROMPT = "File name missing or blank - please enter file name\r\nUNIT 2? ";
const std::string STOP_LINE = "Stop - Program terminated.\r\n";

// Every entry of the folder: a link as its target, a file as its bytes.
std::map<std::string, std::string> Snapshot(const Sandbox& box) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(box.dir())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else {
      entries[name] = box.Read(name);
    }
  }
  return entries;
}

// A console message as free-form records show it: 79 characters a line.
std::string Shown(const std::string& message) {
  std::string out;
  for (size_t at = 0; at < message.size(); at += 79) out += (at > 0 ? "\r\n" : "") + message.substr(at, 79);
  return out;
}

// ---------------------------------------------------------------------------------------
// The result file must not be an input.

struct ResultCase {
  const char* name;
  std::function<void(const Sandbox&, ControlLines&)> setUp;
  std::vector<std::string> args;
  std::string answers;  // the step, then a file name when one is asked
  bool asksName;
  std::function<std::string(const Sandbox&)> message;
};

std::string Fixed(const char* text) { return text; }

const std::vector<ResultCase> RESULT_CASES = {
    {"DataFile", [](const Sandbox&, ControlLines& c) { c.result = "cross.dat"; }, {}, "2.5\n0\n", false,
     [](const Sandbox&) { return Fixed(" RESULT FILE cross.dat IS THE SAME FILE AS THE DATA FILE cross.dat"); }},
    {"ParameterFile", [](const Sandbox&, ControlLines& c) { c.result = "model.prm"; }, {}, "2.5\n0\n", false,
     [](const Sandbox&) { return Fixed(" RESULT FILE model.prm IS THE SAME FILE AS THE PARAMETER FILE model.prm"); }},
    {"ControlFile", [](const Sandbox&, ControlLines& c) { c.result = "lodscan.par"; }, {}, "2.5\n0\n", false,
     [](const Sandbox&) {
       return Fixed(" RESULT FILE lodscan.par IS THE SAME FILE AS THE CONTROL FILE lodscan.par");
     }},
    {"AnotherSpellingOfThePath", [](const Sandbox&, ControlLines& c) { c.result = "./cross.dat"; }, {}, "2.5\n0\n",
     false,
     [](const Sandbox&) { return Fixed(" RESULT FILE ./cross.dat IS THE SAME FILE AS THE DATA FILE cross.dat"); }},
    {"FullPath", [](const Sandbox& box, ControlLines& c) { c.result = box.dir() + "/model.prm"; }, {}, "2.5\n0\n",
     false,
     [](const Sandbox& box) {
       return " RESULT FILE " + box.dir() + "/model.prm IS THE SAME FILE AS THE PARAMETER FILE model.prm";
     }},
    {"HardLink",
     [](const Sandbox& box, ControlLines& c) {
       fs::create_hard_link(box.dir() + "/cross.dat", box.dir() + "/hard.res");
       c.result = "hard.res";
     },
     {}, "2.5\n0\n", false,
     [](const Sandbox&) { return Fixed(" RESULT FILE hard.res IS THE SAME FILE AS THE DATA FILE cross.dat"); }},
    {"SymbolicLink",
     [](const Sandbox& box, ControlLines& c) {
       fs::create_symlink("model.prm", box.dir() + "/soft.res");
       c.result = "soft.res";
     },
     {}, "2.5\n0\n", false,
     [](const Sandbox&) { return Fixed(" RESULT FILE soft.res IS THE SAME FILE AS THE PARAMETER FILE model.prm"); }},
    // Names from the command line and from the prompt are checked as well.
    {"NameFromTheCommandLine", [](const Sandbox&, ControlLines& c) { c.result = ""; }, {"cross.dat"}, "2.5\n0\n",
     false,
     [](const Sandbox&) { return Fixed(" RESULT FILE cross.dat IS THE SAME FILE AS THE DATA FILE cross.dat"); }},
    {"DataFileNamedOnTheCommandLine",
     [](const Sandbox&, ControlLines& c) {
       c.data = "";
       c.result = "./cross.dat";
     },
     {"cross.dat"}, "2.5\n0\n", false,
     [](const Sandbox&) { return Fixed(" RESULT FILE ./cross.dat IS THE SAME FILE AS THE DATA FILE cross.dat"); }},
    {"NameAtThePrompt", [](const Sandbox&, ControlLines& c) { c.result = ""; }, {}, "2.5\n  lodscan.par \n0\n", true,
     [](const Sandbox&) {
       return Fixed(" RESULT FILE lodscan.par IS THE SAME FILE AS THE CONTROL FILE lodscan.par");
     }},
    // The run record beside the result file (NAME.run.tsv) must not be an input either.
    {"RunRecordIsTheDataFile",
     [](const Sandbox& box, ControlLines& c) {
       box.Write("cross.run.tsv", box.Read("cross.dat"));
       c.data = "cross.run.tsv";
     },
     {}, "2.5\n0\n", false,
     [](const Sandbox&) {
       return Fixed(" RUN RECORD cross.run.tsv IS THE SAME FILE AS THE DATA FILE cross.run.tsv");
     }},
    {"RunRecordLinkedToTheParameterFile",
     [](const Sandbox& box, ControlLines&) { fs::create_symlink("model.prm", box.dir() + "/cross.run.tsv"); }, {},
     "2.5\n0\n", false,
     [](const Sandbox&) {
       return Fixed(" RUN RECORD cross.run.tsv IS THE SAME FILE AS THE PARAMETER FILE model.prm");
     }},
};

class ResultIsAnInput : public testing::TestWithParam<ResultCase> {};

TEST_P(ResultIsAnInput, RefusedBeforeAnythingIsWritten) {
  const ResultCase& c = GetParam();
  Sandbox box;
  WriteDefaultInputs(box);
  ControlLines control;
  c.setUp(box, control);
  box.Write("lodscan.par", ControlFile(control));
  const auto before = Snapshot(box);
  const ProgramRun run = box.Run(c.answers, c.args);
  const std::string expected =
      STEP_PROMPT + "\r\n" + (c.asksName ? NAME_PROMPT + "\r\n" : "") + Shown(c.message(box)) + "\r\n" + STOP_LINE;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Snapshot(box), before) << "every file stays as it was, and none is created";
}

INSTANTIATE_TEST_SUITE_P(Names, ResultIsAnInput, testing::ValuesIn(RESULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Another file in the folder is written as always.
TEST(ResultIsAnInput, OtherNameIsWritten) {
  Sandbox box;
  ControlLines control;
  control.result = "./cross.res";
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("5\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(box.Read("cross.res").empty());
}

// ---------------------------------------------------------------------------------------
// A scan step must not make the scan endless. The default map has groups of 30.1 and 20 cM.

TEST(ScanStepLimit, StepGivingTooManyPositionsIsAskedAgainAndTouchesNoFile) {
  Sandbox box;
  WriteDefaultInputs(box);
  const auto before = Snapshot(box);
  // 1e-9 cM: about 5 x 10^10 positions (estimated); 4e-5 cM: counted sum by sum.
  const ProgramRun run = box.Run("1e-9\n4e-5\n");
  EXPECT_EQ(run.out, STEP_PROMPT + "\r\n THE STEP GIVES 50100000000 SCAN POSITIONS; AT MOST 1000000 ARE ALLOWED\r\n" +
                         STEP_PROMPT + "\r\n THE STEP GIVES 1252502 SCAN POSITIONS; AT MOST 1000000 ARE ALLOWED\r\n" +
                         STEP_PROMPT);
  // The input ends while the question is asked again: a read error, before any file is opened.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("run-time error 24: READ(console)"), std::string::npos) << run.err;
  EXPECT_EQ(Snapshot(box), before);
}

TEST(ScanStepLimit, AnswerWithinTheLimitGoesOn) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("1e-9\n2.5\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> console = CrLfLines(run.out);
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(console[2], STEP_PROMPT);
  EXPECT_EQ(console[3].substr(0, 15), " LH NOT LINKED=");
  // The null-fit line, two headers, 13 + 9 positions and the maximum line.
  EXPECT_EQ(CrLfLines(box.Read("cross.res")).size(), 1u + 2 + 13 + 9 + 1);
}

// ---------------------------------------------------------------------------------------
// A negative free flag must not stop every fit at once.

struct FlagCase {
  const char* name;
  size_t parameter;  // index into the default parameter lines
  std::string line;
  std::string message;
};

const std::vector<FlagCase> FLAG_CASES = {
    {"MeanMinusThree", 0, ParameterLine("MEAN", 1, -3, 0.0, 0.1, -10.0, 10.0),
     " PARAMETER MEAN        : NEGATIVE FREE FLAG -3 IN LINE 5 OF FILE model.prm"},
    {"HeldVarianceMinusOne", 8, ParameterLine("VARIANCE", 9, -1, 1.0, 0.1, 0.001, 10.0),
     " PARAMETER VARIANCE    : NEGATIVE FREE FLAG -1 IN LINE 13 OF FILE model.prm"},
    // The bound test, which counts any flag other than 0 as free, comes first.
    {"OnItsBoundGivesTheBoundMessage", 0, ParameterLine("MEAN", 1, -1, -10.0, 0.1, -10.0, 10.0),
     " PARAMETER MEAN         OUT OF BOUNDARY"},
};

class NegativeFreeFlag : public testing::TestWithParam<FlagCase> {};

TEST_P(NegativeFreeFlag, RefusedWhenTheFileIsRead) {
  const FlagCase& c = GetParam();
  Sandbox box;
  WriteDefaultInputs(box);
  std::vector<std::string> lines = DefaultParameterLines();
  lines.at(c.parameter) = c.line;
  box.Write("model.prm", ParameterFile(lines));
  const auto before = Snapshot(box);
  const ProgramRun run = box.Run("2.5\n0\n");
  EXPECT_EQ(run.out, Shown(c.message) + "\r\n" + STOP_LINE);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Snapshot(box), before);
}

INSTANTIATE_TEST_SUITE_P(Flags, NegativeFreeFlag, testing::ValuesIn(FLAG_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A flag of 2 frees the parameter as before (its search ends by the gain test or the cycle
// limit, not by the step test).
TEST(NegativeFreeFlag, FlagOfTwoStillRuns) {
  Sandbox box;
  WriteDefaultInputs(box);
  std::vector<std::string> lines = DefaultParameterLines();
  lines.at(0) = ParameterLine("MEAN", 1, 2, 0.0, 0.1, -10.0, 10.0);
  box.Write("model.prm", ParameterFile(lines));
  const ProgramRun run = box.Run("10\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(CrLfLines(run.out).at(1).substr(0, 15), " LH NOT LINKED=");
}

}  // namespace
}  // namespace lodscan::test

// The command end to end: bad result files, the picture written whole or not at all, names.
#include "report/report_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "report/report_inputs.h"
#include "test_files.h"

namespace lodscan::report_tool {
namespace {

using test::HeaderLine;
using test::MaximumLine;
using test::NullFitLine;
using test::PermutationLine;
using test::PositionLine;

// What one run leaves behind: its exit status, the standard output and the standard error.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the command in-process, with string streams in place of the process's own output and error
// streams.
Outcome Report(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunReportCommand(args, out, err);
  return Outcome{status, out.str(), err.str()};
}

// The small file with line `index` (from 0) replaced, or removed when `text` is null.
std::vector<std::string> SmallWith(size_t index, const char* text) {
  std::vector<std::string> lines = test::SmallResultLines();
  if (text == nullptr) {
    // vector::erase takes an iterator, so the unsigned index is cast to the iterator's signed
    // difference type.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    // at() throws on an index past the end instead of writing out of bounds.
    lines.at(index) = text;
  }
  return lines;
}

TEST(ReportCommand, BadResultFilesNameTheLineAndLeaveNoPicture) {
  // A position line is 178 columns wide. Columns 41 to 50, offset 40 for 10 characters, hold the
  // LOD.
  const std::string position = PositionLine(10.0, 2, 2.25);
  std::string starredLod = position;
  starredLod.replace(40, 10, "**********");
  std::string garbledLod = position;
  garbledLod.replace(40, 10, "  1.2x3456");
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // after "<file>, "
  } cases[] = {
      {"an empty file", "", "line 1: the file is empty: no position lines"},
      {"no positions", test::ResultText({NullFitLine(), MaximumLine(0)}),
       "line 2: the file ends without any position line"},
      {"a truncated last line",
       test::ResultText({NullFitLine(), HeaderLine(1, 0, 20), PositionLine(0, 1, 0.5)}) + position.substr(0, 100),
       "line 4: cut short: 100 of the 178 columns of a position line (the run may have ended while writing it)"},
      {"a last line cut after a sign",
       test::ResultText({NullFitLine(), HeaderLine(1, 0, 20)}) + PositionLine(0, 1, -0.5).substr(0, 44),
       "line 3: cut short: 44 of the 178 columns of a position line (the run may have ended while writing it)"},
      {"a line of no kind", test::ResultText(SmallWith(3, "POS,LOD      10.000000000000000        2.250000000000000")),
       "line 4: not a line of a lodscan result file"},
      {"an empty line", test::ResultText(SmallWith(6, "")), "line 7: an empty line"},
      {"a longer line", test::ResultText(SmallWith(3, (position + " ").c_str())),
       "line 4: not a line of a lodscan result file"},
      {"a garbled number", test::ResultText(SmallWith(3, garbledLod.c_str())),
       "line 4: not a line of a lodscan result file"},
      {"a header without positions",
       test::ResultText({NullFitLine(), HeaderLine(1, 0, 20), HeaderLine(2, 0, 20), PositionLine(0, 1, 0.5)}),
       "line 2: the scan header of group 1 has no position lines"},
      {"a last header without positions",
       test::ResultText(
           {NullFitLine(), HeaderLine(1, 0, 20), PositionLine(0, 1, 0.5), HeaderLine(2, 0, 20), MaximumLine(0.5)}),
       "line 4: the scan header of group 2 has no position lines"},
      {"a LOD written as asterisks", test::ResultText(SmallWith(3, starredLod.c_str())),
       "line 4: columns 41-50 show asterisks: the LOD was too wide for its columns"},
      {"no null-fit line first", test::ResultText(SmallWith(0, nullptr)),
       "line 1: a result file begins with the null-fit line"},
      {"a position before any header", test::ResultText(SmallWith(1, nullptr)),
       "line 2: a position line before any scan header"},
      {"groups out of order", test::ResultText(SmallWith(5, HeaderLine(1, 5, 25).c_str())),
       "line 6: group 1 after group 1: groups come in increasing order"},
      {"a permutation before MAX.LOD", test::ResultText(SmallWith(9, PermutationLine(1, 2.0).c_str())),
       "line 10: a permutation line before the MAX.LOD line"},
      {"a permutation missing", test::ResultText(SmallWith(10, nullptr)),
       "line 11: permutation 2 where permutation 1 was due"},
      {"a position after MAX.LOD", test::ResultText(SmallWith(10, position.c_str())),
       "line 11: a position line after the MAX.LOD line"},
  };
  // Each case gets a fresh folder. Its listing can then show that neither a picture nor a
  // temporary file was left behind.
  for (const Case& c : cases) {
    test::Sandbox folder;
    const std::string file = folder.Write("run.res", c.text);
    const Outcome run = Report({file});
    EXPECT_EQ(run.status, 1) << c.what;
    // The message is the whole of standard error: the program name, the file, and the line that
    // failed.
    EXPECT_EQ(run.err, "lodscan-report: " + file + ", " + c.message + "\n") << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"run.res"}) << c.what << ": no picture, no temporary file";
  }
}

TEST(ReportCommand, AFailedReportLeavesTheEarlierPictureAlone) {
  test::Sandbox folder;
  const std::string picture = folder.Write("run.svg", "the earlier picture");
  const Outcome run = Report({folder.Write("run.res", test::ResultText(SmallWith(6, ""))), "-o", picture});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.Read("run.svg"), "the earlier picture");
}

TEST(ReportCommand, PictureNamedAfterTheResultFileOrByDashO) {
  test::Sandbox folder;
  const std::string result = folder.Write("run.res", test::ResultText(test::SmallResultLines()));
  Outcome run = Report({result});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(folder.Exists("run.svg"));
  // The picture is named by replacing .res with .svg, and the summary names it on a line of its
  // own.
  EXPECT_NE(run.out.find("\nPicture: " + folder.Path("run.svg") + "\n"), std::string::npos) << run.out;

  run = Report({"-o", folder.Path("other.svg"), result});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(folder.Exists("other.svg"));
  // run.res, run.svg and other.svg, and nothing else.
  EXPECT_EQ(folder.Names().size(), 3u) << "no temporary file is left";

  EXPECT_EQ(DefaultPictureName("out.d/hyper.res"), "out.d/hyper.svg");
  // The dot in "out.d" is not taken as an extension, so .svg is appended.
  EXPECT_EQ(DefaultPictureName("out.d/hyper"), "out.d/hyper.svg");
}

TEST(ReportCommand, ADataFileThatIsNotTheRunsIsRefused) {
  test::Sandbox folder;
  const std::string result = folder.Write("run.res", test::ResultText(test::SmallResultLines()));
  // The example data file's first marker of group 1 lies at 3.30 cM, while the small result scans
  // from 0.00. The data file is refused and no picture is written.
  const Outcome run = Report({result, test::ExampleDataFile()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "lodscan-report: " + result +
                         ", line 3: the scan starts at 0.00 cM, the first marker of group 1 in " +
                         test::ExampleDataFile() + " lies at 3.30 cM: is it the data file of this run?\n");
  EXPECT_FALSE(folder.Exists("run.svg"));
}

TEST(ReportCommand, CommandLine) {
  test::Sandbox folder;
  const std::string result = folder.Write("run.res", test::ResultText(test::SmallResultLines()));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string begins;  // of the output, or of the message
  } cases[] = {
      {{"--help"}, 0, "Usage: lodscan-report [-o FILE.svg|.png|.pdf] [--size WxH] [--tsv DIR]\n"},
      {{"-o", folder.Path("a.jpg"), result}, 2, "lodscan-report: the picture " + folder.Path("a.jpg") + " must end in .svg"},
      {{"--size", "100x100", result}, 2, "lodscan-report: --size 100x100: give WIDTHxHEIGHT or WIDTH in pixels"},
      {{"--size=12000", result}, 2, "lodscan-report: --size 12000: give WIDTHxHEIGHT or WIDTH in pixels"},
      {{"--version"}, 0, "lodscan-report 1.0\n"},
      {{"-x"}, 2, "lodscan-report: The following argument was not expected: -x\nTry 'lodscan-report --help'.\n"},
      {{"a", "b", "c"}, 2, "lodscan-report: too many file names: 'c'"},
      {{result, "-o"}, 2, "lodscan-report: -o: 1 required TEXT missing\nTry 'lodscan-report --help'.\n"},
      {{"-o", "a.svg", "-o", "b.svg", result}, 2, "lodscan-report: -o: At Most 1 required but received 2"},
      {{result, "-o", result}, 2, "lodscan-report: the picture " + result + " would replace the input " + result},
      {{folder.Path("missing.res")}, 1, "lodscan-report: " + folder.Path("missing.res") + ": cannot open the file"},
      {{folder.Path("")}, 1, "lodscan-report: " + folder.Path("") + ": is a folder, not a file"},
      {{"--alpha", "0.05,0.5x", result}, 2, "lodscan-report: --alpha 0.05,0.5x: '0.5x' is not a level between 0 and 1"},
      {{"--alpha", "0.05,.05", result}, 2, "lodscan-report: --alpha 0.05,.05: the level .05 is given twice"},
      {{"--alpha", "0.3,0.2,0.1,0.05,0.01,0.001,0.0001", result}, 2, "lodscan-report: --alpha 0.3,0.2,0.1,0.05,0.01,0.001,0.0001: at most 6 levels"},
      {{"--alpha", "5", result}, 2, "lodscan-report: --alpha 5: '5' is not a level between 0 and 1"},
      {{"--interval", "cis", result}, 2, "lodscan-report: --interval cis: give stretch, lodint or bayes"},
      {{"--drop", "0", result}, 2, "lodscan-report: --drop 0: give a LOD above 0 and at most 100, with at most five decimals"},
      {{"--drop", "1.123456", result}, 2, "lodscan-report: --drop 1.123456: give a LOD above 0"},
      {{"--drop", "-1", result}, 2, "lodscan-report: --drop -1: give a LOD above 0"},
      {{"--interval", "bayes", "--drop", "2", result}, 2, "lodscan-report: --drop is the LOD drop of --interval stretch or lodint"},
  };
  // Status 0 is help or version, 2 is a usage error, and 1 is a file that cannot be read. Only the
  // start of the output or message is compared.
  for (const Case& c : cases) {
    const Outcome run = Report(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    // For status 0 the output is checked, otherwise the error message.
    const std::string& shown = c.status == 0 ? run.out : run.err;
    EXPECT_EQ(shown.substr(0, c.begins.size()), c.begins) << c.args[0];
  }
  // No case, whether it fails or only prints, leaves a file in the folder.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"run.res"});
}

// The built command, run in a folder: lodscan.par names the files.
Outcome RunIn(const test::Sandbox& folder) {
  // Changes into the folder and runs the built executable with no arguments. Its output and errors
  // go to .out and .err in that folder. LODSCAN_REPORT_EXE is a string literal joined onto the
  // command at compile time.
  const std::string command = "cd '" + folder.Path("") + "' && '" LODSCAN_REPORT_EXE "' > .out 2> .err";
  const int raw = std::system(command.c_str());
  // system returns a wait status. WEXITSTATUS extracts the exit code only if the program exited
  // normally; otherwise the run records -1.
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, folder.Read(".out"), folder.Read(".err")};
  return run;
}

std::string ControlFile(const std::string& data, const std::string& result) {
  std::string text;
  for (int line = 1; line <= 10; ++line) text += "heading\r\n";
  return text + data + "\r\nrun.prm\r\n" + result + "\r\n 1\r\n 0\r\n";
}

// The levels, the interval and its drop reach the summary.
TEST(ReportCommand, LevelsAndIntervalsInTheSummary) {
  test::Sandbox folder;
  std::vector<std::string> lines = test::SmallResultLines();
  // The two lines removed from the end are replaced by 40 permutation lines.
  lines.pop_back();
  lines.pop_back();
  // The 20% threshold is 1.60, the 32nd value, with 8 of the 40 above it. The 2.5% threshold is
  // 1.95, with only the 40th above it. At 1% the table asks for 100 permutations.
  for (int k = 1; k <= 40; ++k) lines.push_back(PermutationLine(k, 0.05 * k));  // 0.05 ... 2.00
  const std::string result = folder.Write("run.res", test::ResultText(lines));
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> said;
  } cases[] = {
      {{"--alpha", "0.025,0.2"},
       {"for alpha = 20% and 2.5%.\n", "   20%    1.60000\n", "  2.5%    1.95000\n"}},
      {{"--alpha", "0.01"}, {"for alpha = 1%.\n", "    1%          -  (needs 100 permutations or more)\n"}},
      {{"--interval", "lodint", "--drop", "1"},
       {"LOD interval (R/qtl's lodint, drop = 1, expandtomarkers = FALSE)", "      LOD interval\n"}},
      {{"--interval", "bayes"}, {"Bayes interval (R/qtl's bayesint, prob = 0.95", "    Bayes interval\n"}},
      {{"--drop", "0.25"}, {"lies 0.25 LOD or more below the peak", "  support interval\n"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(result);
    const Outcome run = Report(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string flat = run.out;  // prose, however its lines are wrapped
    // Turning newlines into spaces lets a phrase match even where the summary has wrapped it
    // across lines.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (const std::string& said : c.said)
      EXPECT_TRUE(run.out.find(said) != std::string::npos || flat.find(said) != std::string::npos) << said << "\n" << run.out;
  }
}

TEST(ReportCommand, ReadsLodscanParInTheCurrentFolder) {
  test::Sandbox folder;
  folder.Write("run.res", test::ResultText(test::SmallResultLines()));
  // With no lodscan.par in the folder, the command with no arguments fails with status 1.
  Outcome run = RunIn(folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, 45), "lodscan-report: no lodscan.par in this folder");

  // A blank data file name means no marker map. The blanks around the result file's name are
  // ignored.
  folder.Write("lodscan.par", ControlFile("   ", "  run.res  "));
  run = RunIn(folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 42), "lodscan-report: run.res, no marker map\nPos");
  EXPECT_TRUE(folder.Exists("run.svg"));

  folder.Write("lodscan.par", ControlFile("run.dat", ""));
  run = RunIn(folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, 61), "lodscan-report: lodscan.par, line 13: the result file's name ");

  folder.Write("lodscan.par", ControlFile("run.dat", "run.res"));
  // The data file's second line holds an "x" where a number is expected. The error points to that
  // line, then gives up on the data file.
  folder.Write("run.dat", "title\r\n   1   1   x   1\r\n");
  run = RunIn(folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("READ(run.dat)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("lodscan-report: cannot read the data file run.dat (see the report above)"),
            std::string::npos);
}

}  // namespace
}  // namespace lodscan::report_tool

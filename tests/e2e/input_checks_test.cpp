// The input checks of a run: every message and stop, in order, before any fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// The program writes this line with CR LF endings, so every expected console text built here uses
// "\r\n" rather than "\n".
const std::string STOP_LINE = "Stop - Program terminated.\r\n";

// Builds the whole console output of a stopped run: each message on its own CR LF line, then the
// stop line; {"a", "b"} gives "a\r\nb\r\nStop - Program terminated.\r\n".
std::string StopAfter(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out + STOP_LINE;
}

// Sorted because directory iteration order is unspecified; two listings then compare equal exactly
// when the same relative paths exist, folders included.
std::vector<std::string> FileNamesIn(const Sandbox& box) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(box.dir())) {
    names.push_back(entry.path().lexically_relative(box.dir()).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The three input files in editable form; a stop case changes one part before they are written,
// and an empty parameterCount is passed to ParameterFile as written.
struct Inputs {
  ControlLines control;
  DataLines data;
  std::vector<std::string> parameters = DefaultParameterLines();
  std::string parameterCount;
};

// The messages are the console lines expected before the stop line, in order.
struct StopCase {
  const char* name;
  std::function<void(Inputs&)> change;
  std::vector<std::string> messages;
};

// at() throws on an index past the end, so a case naming a parameter line that the list lacks
// fails instead of writing out of bounds.
void Replace(std::vector<std::string>& lines, size_t index, const std::string& line) { lines.at(index) = line; }

// This 86-character message appears on the console as its first 79 characters, then the remaining
// " groups" on a line of its own, which is how the cases below expect it.
const std::string GROUPS_MESSAGE =
    " Groups to fix genes in are incorrect.            Should be from 1 to number of groups";

const std::vector<StopCase> STOP_CASES = {
    {"GenesToFixAboveTwo", [](Inputs& in) { in.control.nfix = " 3"; }, {"number of genes to fix 0,1 or 2"}},
    {"GenesToFixNegative", [](Inputs& in) { in.control.nfix = "-1"; }, {"number of genes to fix 0,1 or 2"}},
    {"FixedGroupZero",
     [](Inputs& in) {
       // Groups are numbered from 1, so group 0 is refused.
       in.control.nfix = " 1";
       in.control.fixedGenes = {"  0   5.000"};
     },
     {GROUPS_MESSAGE.substr(0, 79), " groups"}},
    {"FixedGroupBeyondGroups",
     [](Inputs& in) {
       // The default data file declares 2 groups, so the second fixed gene's group 3 lies beyond
       // them.
       in.control.nfix = " 2";
       in.control.fixedGenes = {"  1   5.000", "  3   5.000"};
     },
     {GROUPS_MESSAGE.substr(0, 79), " groups"}},
    {"TraitZero", [](Inputs& in) { in.control.trait = " 0"; }, {"incorrect number for the trait to analyse"}},
    {"TraitBeyondTraits", [](Inputs& in) { in.control.trait = " 3"; }, {"incorrect number for the trait to analyse"}},
    // The trait is checked only after the parameter file has been read.
    {"TraitCheckedAfterParameterFile",
     [](Inputs& in) {
       // With both faults only the parameter count's message is expected, so that check stops the
       // run first.
       in.control.trait = " 0";
       in.parameterCount = " 31";
     },
     {" MAXIMAL NUMBER OF PARAMETERS EXCEEDED", " CHANGE IMAX_PARAMETERS"}},
    {"FewerMarkersThanGroups", [](Inputs& in) { in.data.dims = "  20   2   2   3"; },
     {" NUMBER OF GROUPS (3) EXCEEDS NUMBER OF MARKERS (2) IN DATA FILE cross.dat"}},
    {"GroupCountDiffers",
     [](Inputs& in) {
       // The header declares three groups while the labels use only 1 and 2; each label's
       // positions start again at 0.
       in.data.dims = "  20   2   5   3";
       in.data.labels = "  1  1  2  2  2";
       in.data.positions = "    0.00   12.50    0.00   10.00   20.00";
     },
     {" K-1...          3           3"}},
    {"TooManyParameters", [](Inputs& in) { in.parameterCount = " 31"; },
     {" MAXIMAL NUMBER OF PARAMETERS EXCEEDED", " CHANGE IMAX_PARAMETERS"}},
    {"FreeStartOnBound",
     [](Inputs& in) { Replace(in.parameters, 0, ParameterLine("MEAN", 1, 1, -10.0, 0.1, -10.0, 10.0)); },
     {" PARAMETER MEAN         OUT OF BOUNDARY"}},
    {"StartAboveUpperBound",
     [](Inputs& in) { Replace(in.parameters, 1, ParameterLine("GENE1", 2, 0, 6.0, 0.1, -5.0, 5.0)); },
     {" PARAMETER GENE1        OUT OF BOUNDARY"}},
    {"BoundsInWrongOrder",
     [](Inputs& in) { Replace(in.parameters, 1, ParameterLine("GENE1", 2, 0, 0.0, 0.1, 0.0, 0.0)); },
     {" GR<=GL, PARAMETER GENE1       "}},
    // Faults that would index outside the tables are refused with the file named.
    {"TieToNoParameter",
     [](Inputs& in) { Replace(in.parameters, 2, ParameterLine("GENE2", 0, 0, 0.0, 0.1, -5.0, 5.0)); },
     {" PARAMETER GENE2       : TIE 0 NAMES NO PARAMETER OF FILE model.prm"}},
    {"TieBeyondParameters",
     [](Inputs& in) { Replace(in.parameters, 2, ParameterLine("GENE2", -10, 0, 0.0, 0.1, -5.0, 5.0)); },
     {" PARAMETER GENE2       : TIE -10 NAMES NO PARAMETER OF FILE model.prm"}},
    {"GenotypeCodeTwo",
     [](Inputs& in) { in.data.individuals.at(6) = "   11.00   20.00 1 3 2 0 3"; },
     {" GENOTYPE CODE 2 OF INDIVIDUAL 7 AT MARKER 3 IN cross.dat IS NOT 0, 1 OR 3"}},
    {"NegativeIndividuals", [](Inputs& in) { in.data.dims = "  -1   2   5   2"; },
     {" NEGATIVE NUMBER OF INDIVIDUALS (-1) IN DATA FILE cross.dat"}},
    {"NegativeParameterCount", [](Inputs& in) { in.parameterCount = " -1"; },
     {" NUMBER OF PARAMETERS -1 IN FILE model.prm: THE MODEL NEEDS 9 TO 30"}},
    {"TooFewParameters",
     [](Inputs& in) { in.parameters.resize(4); },
     {" NUMBER OF PARAMETERS 4 IN FILE model.prm: THE MODEL NEEDS 9 TO 30"}},
    {"NoValueOfTheTrait",
     [](Inputs& in) {
       // Blanks the first eight columns of each record, the F8.2 field of trait 1, so no
       // individual keeps a value of that trait.
       for (auto& row : in.data.individuals) row.replace(0, 8, "      NA");
     },
     {" NO INDIVIDUAL HAS A VALUE OF TRAIT 1 IN DATA FILE cross.dat"}},
    {"VarianceHeldAtZero",
     [](Inputs& in) { Replace(in.parameters, 8, ParameterLine("VARIANCE", 9, 0, 0.0, 0.1, 0.0, 10.0)); },
     {" PARAMETER VARIANCE    : THE VARIANCE MUST START ABOVE 0 (FILE model.prm)"}},
};

class InputStop : public testing::TestWithParam<StopCase> {};

TEST_P(InputStop, WritesItsMessagesThenTheStopLine) {
  const StopCase& c = GetParam();
  Inputs in;
  c.change(in);
  Sandbox box;
  box.Write("lodscan.par", ControlFile(in.control));
  box.Write("cross.dat", DataFile(in.data));
  box.Write("model.prm", ParameterFile(in.parameters, in.parameterCount));
  const ProgramRun run = box.Run("1\n0\n");
  // Exact equality: any extra line, a changed order or a message left out fails the case.
  EXPECT_EQ(run.out, StopAfter(c.messages));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1) << "a stopped run ends with status 1";
  EXPECT_FALSE(box.Exists("cross.res")) << "the result file is opened only after every input check";
}

// The case name becomes the test's name, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Messages, InputStop, testing::ValuesIn(STOP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Seven genes to fix stops the run while reading the control file, so the data file named there
// must never be opened in a way that creates it.
TEST(InputStop, DataFileNotCreatedWhenGenesToFixAreWrong) {
  Sandbox box;
  ControlLines control;
  control.data = "missing.dat";
  control.nfix = " 7";
  box.Write("lodscan.par", ControlFile(control));
  // No answers are given: the stop comes before any question.
  const ProgramRun run = box.Run("");
  EXPECT_EQ(run.out, StopAfter({"number of genes to fix 0,1 or 2"}));
  EXPECT_FALSE(box.Exists("missing.dat"));
}

// A missing input file is never made (an empty file left behind would end the next run the
// same way): the run ends with a report naming the file, its role and the folder, and the
// folder holds what it held before.
struct MissingCase {
  const char* name;
  std::function<void(const Sandbox&)> setUp;  // writes the inputs that are there
  std::vector<std::string> args;
  std::string answers;
  std::string console;  // what the console shows before the end
  std::string report;   // the report's first lines, the folder left out
};

// Writes the default inputs, with the control file's names optionally changed, then deletes the
// one file that the case leaves missing.
void WriteWithout(const Sandbox& box, const char* missing, const ControlLines& control = {}) {
  WriteDefaultInputs(box, control);
  std::filesystem::remove(box.dir() + "/" + missing);
}

// With blank names the data and parameter files are taken from the command-line arguments or asked
// for at the prompt, as the cases below expect.
ControlLines BlankNames() {
  ControlLines control;
  control.data = "";
  control.parameters = "";
  return control;
}

// Each report ends with "the folder "; the test appends the canonical folder and a newline. The
// command-line name "-other.prm" is taken as a file name despite its dash, and the prompt "UNIT 1?
// " ends without a newline because the answer comes from standard input.
const std::vector<MissingCase> MISSING_CASES = {
    {"ControlFile", [](const Sandbox&) {}, {}, "", "",
     "\nrun-time error 32: OPEN(lodscan.par)\n- the control file does not exist; it was looked for in the folder "},
    {"DataFile", [](const Sandbox& box) { WriteWithout(box, "cross.dat"); }, {}, "", "",
     "\nrun-time error 32: OPEN(cross.dat)\n- the data file does not exist; it was looked for in the folder "},
    {"ParameterFile", [](const Sandbox& box) { WriteWithout(box, "model.prm"); }, {}, "", "",
     "\nrun-time error 32: OPEN(model.prm)\n- the parameter file does not exist; it was looked for in the folder "},
    {"ParameterFileFromTheCommandLine", [](const Sandbox& box) { WriteWithout(box, "model.prm", BlankNames()); },
     {"cross.dat", "-other.prm"}, "", "",
     "\nrun-time error 32: OPEN(-other.prm)\n- the parameter file does not exist; it was looked for in the folder "},
    {"DataFileFromThePrompt", [](const Sandbox& box) { WriteWithout(box, "cross.dat", BlankNames()); }, {},
     "typo.dat\n", "File name missing or blank - please enter file name\r\nUNIT 1? ",
     "\nrun-time error 32: OPEN(typo.dat)\n- the data file does not exist; it was looked for in the folder "},
};

class MissingInput : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingInput, IsNotCreatedAndEndsTheRun) {
  const MissingCase& c = GetParam();
  Sandbox box;
  c.setUp(box);
  // Taken after setUp, so the comparison sees only what the run itself adds or removes.
  const std::vector<std::string> before = FileNamesIn(box);
  const ProgramRun run = box.Run(c.answers, c.args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, c.console);
  // canonical resolves links in the sandbox path, so the folder compared is the resolved path; it
  // needs the folder to exist.
  const std::string folder = std::filesystem::canonical(box.dir()).string();
  EXPECT_EQ(run.err, c.report + folder + "\n");
  EXPECT_EQ(FileNamesIn(box), before) << "nothing is made";
}

INSTANTIATE_TEST_SUITE_P(Files, MissingInput, testing::ValuesIn(MISSING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A name with a folder part is looked for in that folder.
TEST(MissingInput, NameWithAFolderIsLookedForThere) {
  Sandbox box;
  ControlLines control;
  control.data = "sub/cross.dat";
  WriteDefaultInputs(box, control);
  // The sub folder exists but is empty: the data file is missing there, and the report must name
  // that folder rather than the sandbox.
  std::filesystem::create_directory(box.dir() + "/sub");
  const ProgramRun run = box.Run("");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("looked for in the folder " + std::filesystem::canonical(box.dir()).string() + "/sub\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(box.Exists("sub/cross.dat"));
}

TEST(InputStop, ShortControlFileIsAnEndOfFileError) {
  Sandbox box;
  // Four lines where ten headings are read: reading runs out, and the error names the read of the
  // control file.
  box.Write("lodscan.par", "only\nfour\nheading\nlines\n");
  const ProgramRun run = box.Run("");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("READ(lodscan.par)"), std::string::npos);
}

}  // namespace
}  // namespace lodscan::test

namespace lodscan::test {
namespace {

// Bounds whose range overflows an 8-byte real give no default step: a floating-point
// error, like a negative trait value.
TEST(InputStop, DefaultStepBeyondTheRangeOfRealsIsAFloatingPointError) {
  std::vector<std::string> parameters = DefaultParameterLines();
  // Step 0 with bounds of -1E308 and 1E308: their range of 2E308 exceeds the largest double, about
  // 1.8E308, so the default step derived from it overflows.
  parameters.at(0) = "MEAN          1  0 1     0.00000     0.00000-1.00000E308 1.00000E308";
  Sandbox box;
  WriteDefaultInputs(box);
  box.Write("model.prm", ParameterFile(parameters));
  const ProgramRun run = box.Run("2.5\n0\n");
  EXPECT_EQ(run.status, 1);
  // The overflow ends the run before anything is written to the console.
  EXPECT_EQ(run.out, "");
  // rfind with position 0 checks for a prefix, so the report must begin with this text.
  EXPECT_EQ(run.err.rfind("\nrun-time error 31: MATH\n- overflow in the default step of parameter MEAN", 0), 0u)
      << run.err;
}

}  // namespace
}  // namespace lodscan::test

// Every way a run ends, with its exit status: 0 finished, 1 ended early, 2 a wrong command line.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// One ending to check: how the sandbox is set up, the console answers, the command-line arguments,
// the exit status expected, and a text that must appear.
struct Ending {
  const char* name;
  std::function<void(const Sandbox&)> setUp;
  std::string answers;
  std::vector<std::string> args;
  int status;
  const char* shows;  // a text of the console or standard error that tells the ending
};

// GoogleTest calls this to print a failing parameter, so a failure names the ending instead of
// dumping its bytes.
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

void Default(const Sandbox& box) { WriteDefaultInputs(box); }

// Starts from the default control lines, lets the caller change some of them, and writes all three
// default inputs with the changed control file.
void WithControl(const Sandbox& box, const std::function<void(ControlLines&)>& change) {
  ControlLines control;
  change(control);
  WriteDefaultInputs(box, control);
}

// The default inputs are written first, and cross.dat is then overwritten, so only the data lines
// differ from the defaults.
void WithData(const Sandbox& box, const std::function<void(DataLines&)>& change) {
  WriteDefaultInputs(box);
  DataLines data;
  change(data);
  box.Write("cross.dat", DataFile(data));
}

// The answers are fed to the console in order: the step, then a permutation count where one is
// asked for. When the answers run out, the console reads end of input, as in EndOfInput. In
// BareStopAfterMessages, offsets 16-17 of the fourth individual are its first genotype code, and "
// 2" is not among 0, 1 and 3.
const std::vector<Ending> ENDINGS = {
    {"Finished", Default, "2.5\n2\n", {}, 0, "\n    2  MAX.LOD="},
    {"FinishedWithFixedGene",
     [](const Sandbox& box) {
       // Fixes one gene in group 2 at 10 cM. The run then asks only for the step, so the answers
       // hold just "2.5".
       WithControl(box, [](ControlLines& c) {
         c.nfix = " 1";
         c.fixedGenes = {"  2  10.000"};
       });
     },
     "2.5\n", {}, 0, "POS,LOD"},
    {"FinishedWithoutPermutations", Default, "2.5\n0\n", {}, 0, " permute? (0/number)"},
    {"ErrorStop", [](const Sandbox& box) { WithControl(box, [](ControlLines& c) { c.nfix = " 7"; }); }, "", {}, 1,
     "number of genes to fix 0,1 or 2\r\nStop - Program terminated."},
    {"BareStopAfterMessages",
     [](const Sandbox& box) { WithData(box, [](DataLines& d) { d.individuals[3].replace(16, 2, " 2"); }); }, "",
     {}, 1, " IS NOT 0, 1 OR 3\r\nStop - Program terminated."},
    {"IntervalStop",
     [](const Sandbox& box) {
       // 25 cM lies beyond group 2's last marker at 20 cM.
       WithControl(box, [](ControlLines& c) {
         c.nfix = " 1";
         c.fixedGenes = {"  2  25.000"};
       });
     },
     "2.5\n", {}, 1, "NON REULEZZZ\r\nStop - Program terminated."},
    {"ReadError", Default, "2.5\nmany\n", {}, 1, "run-time error 25: READ(console)"},
    {"EndOfInput", Default, "", {}, 1, "run-time error 24: READ(console)"},
    {"MissingInput", [](const Sandbox&) {}, "", {}, 1, "run-time error 32: OPEN(lodscan.par)"},
    {"WriteError", [](const Sandbox& box) { WithControl(box, [](ControlLines& c) { c.result = "/dev/full"; }); },
     "2.5\n0\n", {}, 1, "run-time error 30: WRITE(/dev/full)"},
    {"FloatingPointError",
     [](const Sandbox& box) { WithData(box, [](DataLines& d) { d.individuals[0].replace(0, 8, "   -1.00"); }); },
     "2.5\n0\n", {}, 1, "run-time error 31: MATH"},
    {"RefusedStepOption", Default, "", {"--step", "0"}, 2, " THE STEP MUST BE ABOVE 0"},
    {"UnknownOption", Default, "", {"--stpe", "1"}, 2, "lodscan: unknown option --stpe"},
    {"BadOptionValue", Default, "", {"--permutations", "ten"}, 2, "lodscan: --permutations ten"},
    {"Help", [](const Sandbox&) {}, "", {"--help"}, 0, "Usage: lodscan"},
    {"Version", [](const Sandbox&) {}, "", {"--version"}, 0, "lodscan "},
};

class RunEnding : public testing::TestWithParam<Ending> {};

TEST_P(RunEnding, HasItsExitStatus) {
  const Ending& e = GetParam();
  Sandbox box;
  e.setUp(box);
  const ProgramRun run = box.Run(e.answers, e.args);
  EXPECT_EQ(run.status, e.status) << run.out << "\n" << run.err;
  // Standard output and standard error are searched together, because some endings report on the
  // console and others on standard error.
  EXPECT_NE((run.out + run.err).find(e.shows), std::string::npos) << run.out << "\n" << run.err;
}

// Each instantiated test is named after its ending, so the names must stay unique and must be
// valid GoogleTest names.
INSTANTIATE_TEST_SUITE_P(Table, RunEnding, testing::ValuesIn(ENDINGS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lodscan::test

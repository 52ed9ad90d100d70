// Markers of a chromosome lying close together whose calls disagree: told by name and count, kept, merged or thinned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Chromosome 1: a, b 0.005 cM on, c 0.007 cM further (0.012 from a), d far off; chromosome 2:
// e and f at one position, g 0.02 cM on. Within 0.01 cM, a and b disagree in individuals 2
// and 3, b and c in individual 4 (a chain: a and c lie further apart), e and f in
// individual 3. Individual 5 lacks a, 6 lacks b, c and e, 8 lacks c and f.
const std::string CROSS =
    "y,a,b,c,d,e,f,g\n"
    ",1,1,1,1,2,2,2\n"
    ",10.000,10.005,10.012,30,5,5,5.02\n"
    "1.5,A,A,A,A,A,A,A\n"
    "2.5,A,H,H,H,H,H,H\n"
    "1.0,H,A,A,A,A,H,A\n"
    "3.0,H,H,A,H,H,H,H\n"
    "2.0,-,H,H,A,A,A,H\n"
    "1.5,A,-,-,H,-,H,A\n"
    "3.5,H,H,H,H,H,H,H\n"
    "2.5,A,A,-,A,A,-,A\n";

// The marker names of markers.tsv and each individual's codes from the data file.
struct Written {
  // Names in the order of the rows of markers.tsv, so a marker dropped or merged away is missing
  // here and the comparison also checks their order.
  std::vector<std::string> markers;
  // One string per individual with one digit per marker left. In CROSS, A is written 1, H is
  // written 3 and a missing call 0, so individual 2's A,H,H,H,H,H,H becomes 1333333.
  std::vector<std::string> codes;
};

// Reads the output files back from the sandbox, from the cross folder that the import made from
// cross.csv.
Written Read(const Sandbox& box) {
  Written w;
  const std::vector<std::string> table = LfLines(box.Read("cross/markers.tsv"));
  // Row 0 is skipped as a header; each later row gives its text up to the first tab.
  for (size_t k = 1; k < table.size(); ++k) w.markers.push_back(table[k].substr(0, table[k].find('\t')));
  const std::vector<std::string> data = LfLines(box.Read("cross/cross.dat"));
  // The last eight lines are taken as the eight individuals of CROSS, and from each only the code
  // string after its last space.
  for (size_t k = data.size() - 8; k < data.size(); ++k) w.codes.push_back(data[k].substr(data[k].rfind(' ') + 1));
  return w;
}

// Each case imports CROSS with its own options. It then checks the markers written, each
// individual's codes and the messages on standard output, and checks that the program then runs on
// the result.
TEST(ColocatedMarkers, EachActionOnASmallCross) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> markers;
    std::vector<std::string> codes;  // of the markers left, individual by individual
    // Fragments that must each occur somewhere in standard output; a fragment cut short, as in the
    // --near 0 case, still matches.
    std::vector<std::string> said;
  } cases[] = {
      {"warned of by default",
       {},
       {"a", "b", "c", "d", "e", "f", "g"},
       {"1111111", "1333333", "3111131", "3313333", "0331113", "1003031", "3333333", "1101101"},
       {"  warning: markers a and b of chromosome 1, 0.005 cM apart, disagree in 2 individuals\n",
        "  warning: markers b and c of chromosome 1, 0.007 cM apart, disagree in 1 individual\n",
        "  warning: markers e and f of chromosome 2, 0 cM apart, disagree in 1 individual\n",
        "  warning: markers within 0.01 cM (--near) whose calls disagree"}},
      {"merged: the chain a, b, c becomes a; e, f becomes e",
       {"--colocated", "merge"},
       {"a", "d", "e", "g"},
       {"1111", "0333", "0101", "0333", "3113", "1331", "3333", "1111"},
       {"  co-located markers: a, b, c of chromosome 1 merged into a at 10.000 cM: calls that disagree made missing "
        "in 3 individuals, missing calls of a filled from the others in 1 (a and b disagree in 2 individuals; b and "
        "c disagree in 1 individual)\n",
        "  co-located markers: e, f of chromosome 2 merged into e at 5 cM: calls that disagree made missing in 1 "
        "individual, missing calls of e filled from the others in 1 (e and f disagree in 1 individual)\n",
        "cross.csv: trait y, 8 individuals, 4 markers in 2 groups\n"}},
      {"the best typed kept: a before b (file order), c too (it disagrees with b only); e before f",
       {"--colocated", "best"},
       {"a", "c", "d", "e", "g"},
       {"11111", "13333", "31111", "31333", "03113", "10301", "33333", "10111"},
       {"  co-located markers: a, b, c of chromosome 1: kept a (typed in 7 individuals), c (typed in 6 "
        "individuals); dropped b (typed in 7 individuals) (a and b disagree in 2 individuals; b and c disagree in 1 "
        "individual)\n",
        "  co-located markers: e, f of chromosome 2: kept e (typed in 7 individuals); dropped f (typed in 7 "
        "individuals) (e and f disagree in 1 individual)\n"}},
      {"--near 0: only markers at one position",
       {"--near", "0", "--colocated", "merge"},
       {"a", "b", "c", "d", "e", "g"},
       {"111111", "133333", "311101", "331333", "033113", "100331", "333333", "110111"},
       {"  co-located markers: e, f of chromosome 2 merged into e"}},
      {"--near 0.005: a and b, 0.005 cM apart as written, are close though their difference as reals is larger",
       {"--near", "0.005", "--colocated", "best"},
       {"a", "c", "d", "e", "g"},
       {"11111", "13333", "31111", "31333", "03113", "10301", "33333", "10111"},
       {"  co-located markers: a, b of chromosome 1: kept a (typed in 7 individuals); dropped b (typed in 7 "
        "individuals) (a and b disagree in 2 individuals)\n"}},
      {"--near 0.02 takes g with e and f, and a with c",
       {"--near", "0.02"},
       {"a", "b", "c", "d", "e", "f", "g"},
       {"1111111", "1333333", "3111131", "3313333", "0331113", "1003031", "3333333", "1101101"},
       {"markers a and c of chromosome 1, 0.012 cM apart, disagree in 3 individuals\n",
        "markers f and g of chromosome 2, 0.02 cM apart, disagree in 3 individuals\n"}},
  };
  // A fresh sandbox for each case, so no case reads files another case wrote.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.Write("cross.csv", CROSS);
    // Each case's options are appended after the arguments that all cases share.
    std::vector<std::string> args = {"@/cross.csv", "--transform", "fixed"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Imported run = RunImportIn(box, args);
    // ASSERT returns from the whole test when an import fails, printing its standard error, since
    // there would be no files to read.
    ASSERT_EQ(run.status, 0) << run.err;
    const Written written = Read(box);
    EXPECT_EQ(written.markers, c.markers);
    // In the merge case, individual 5 lacks a but has H for b and c, so a is filled with 3 and its
    // codes read 3113. Individual 3 has H,A,A in the chain and A,H for e and f, so both merged
    // markers become 0, giving 0101.
    EXPECT_EQ(written.codes, c.codes);
    for (const auto& said : c.said) EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
    const ProgramRun program = RunProgramIn(box, "cross", "5\n0\n");
    EXPECT_EQ(program.status, 0) << program.out;
  }
}

// The bundled hypertension cross with the positions of markers that share one moved apart
// by 1e-10 cM, as some exports write them: each pair is still found.
std::string HyperWithNearPositions() {
  // Labels and positions run parallel, one entry per marker; each run of consecutive markers with
  // one label and one position string is spread apart.
  HyperCross cross = ReadBundledHyper();
  // The copy holds the positions as read. If the comparison used cross.positions, the second
  // marker of a run, once lengthened, would no longer equal the third, and the run would break
  // after two markers.
  const std::vector<std::string> positions = cross.positions;
  for (size_t m = 1, step = 0; m < positions.size(); ++m) {
    const bool same = cross.labels[m] == cross.labels[m - 1] && positions[m] == positions[m - 1];
    // step is the marker's place in its run; the first marker has step 0 and stays unchanged.
    step = same ? step + 1 : 0;
    // For a position written with one decimal, appending eight zeros and the step adds step times
    // 1e-10. The second marker at 17.5 becomes 17.5000000001, and the fourth marker of a run lies
    // 3e-10 from the first, as the 3e-10 warning expects.
    if (same) cross.positions[m] += "00000000" + std::to_string(step);
  }
  return HyperCsv(cross);
}

// Each action is applied to the spread cross: warning leaves all 93 markers, while merge and best
// both leave 86.
TEST(ColocatedMarkers, TheHypertensionCrossAtNearPositions) {
  const struct {
    const char* action;
    size_t markers;
    std::vector<std::string> said;
  } cases[] = {
      {"warn",
       93,
       {"  warning: markers D15M89 and D15M90 of chromosome 15, 1e-10 cM apart, disagree in 7 individuals\n",
        "  warning: markers D1M16 and D1M19 of chromosome 1, 3e-10 cM apart, disagree in 16 individuals\n"}},
      {"merge", 86, {"  co-located markers: D15M89, D15M90 of chromosome 15 merged into D15M89 at 17.5 cM: "
                     "calls that disagree made missing in 7 individuals, missing calls of D15M89 filled from the "
                     "others in 220 (D15M89 and D15M90 disagree in 7 individuals)\n"}},
      {"best", 86, {"  co-located markers: D15M89, D15M90 of chromosome 15: kept D15M90 (typed in 250 individuals); "
                    "dropped D15M89 (typed in 30 individuals) (D15M89 and D15M90 disagree in 7 individuals)\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    Sandbox box;
    box.Write("hyper.csv", HyperWithNearPositions());
    const Imported run = RunImportIn(box, {"@/hyper.csv", "--colocated", c.action});
    ASSERT_EQ(run.status, 0) << run.err;
    // markers.tsv holds a header line and then one line per marker, hence the added 1.
    EXPECT_EQ(LfLines(box.Read("hyper/markers.tsv")).size(), c.markers + 1);
    for (const auto& said : c.said) EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
    const ProgramRun program = RunProgramIn(box, "hyper", "5\n0\n");
    EXPECT_EQ(program.status, 0) << program.out;
  }
}

}  // namespace
}  // namespace lodscan::import::test

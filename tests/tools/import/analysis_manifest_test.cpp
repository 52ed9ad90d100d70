// The folder manifest analysis.tsv: what the folder was made from, the chromosomes taken, the way back to the trait as measured.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "run/trait_transform.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Chromosomes 1, X and Z; six individuals, the fifth without a value of bp.
const std::string CROSS =
    "bp,wt,a1,a2,x1,z1,z2\n"
    ",,1,1,X,Z,Z\n"
    ",,0,10,5,0,20\n"
    "104.5,31,A,H,A,A,H\n"
    "98.25,29,H,H,-,H,A\n"
    "121,33,A,A,H,-,H\n"
    "110.75,30,H,A,A,A,A\n"
    "NA,32,A,H,H,H,H\n"
    "95.5,28,A,A,A,H,H\n";

FieldTable Manifest(const Sandbox& box, const std::string& folder) {
  // A parse fault is reported as a test failure, but an empty table is still returned, so the
  // caller's checks go on and fail visibly instead of stopping.
  const auto parsed = ParseFieldTable(box.Read(folder + "/analysis.tsv"));
  if (const auto* fault = std::get_if<FieldTableFault>(&parsed)) ADD_FAILURE() << fault->what;
  return std::get_if<FieldTable>(&parsed) != nullptr ? std::get<FieldTable>(parsed) : FieldTable{};
}

std::vector<std::string> Values(const FieldTable& table, const std::string& field) {
  std::vector<std::string> values;
  // FindAll gives every row of the field in table order, so the values come out as the manifest
  // lists them.
  for (const FieldRow* row : table.FindAll(field)) values.push_back(row->value);
  return values;
}

TEST(AnalysisManifest, EveryFieldOfASmallCross) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  // With --transform fixed the trait is written through the program's transformation, so
  // trait_scale and trait_offset are NA; "@/" in the arguments stands for the sandbox folder, as
  // the source field shows.
  const Imported run = RunImportIn(box, {"@/cross.csv", "--transform", "fixed"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Chromosomes 1 and Z are taken and X is left out, yet whole_genome stays TRUE, since the
  // warning cases below count only the two chromosomes the model can take.
  EXPECT_EQ(box.Read("cross/analysis.tsv"),
            "field\tindex\tvalue\n"
            "format\t0\tlodscan analysis folder 1\n"
            "source\t0\t" + box.dir() + "/cross.csv\n"
            "data_file\t0\tcross.dat\n"
            "parameter_file\t0\tcross.prm\n"
            "cross\t0\tbc\n"
            "genotypes\t0\tA,H\n"
            "chromosome\t1\t1\n"
            "chromosome\t2\tZ\n"
            "label\t1\t1\n"
            "label\t2\t2\n"
            "whole_genome\t0\tTRUE\n"
            "left_out\t1\tX\n"
            "transform\t0\tfixed\n"
            "trait\t1\tbp\n"
            "trait_scale\t1\tNA\n"
            "trait_offset\t1\tNA\n");
  // The summary on standard output names the folder and the five files written into it.
  const std::string wrote = "Wrote " + box.dir() + "/cross: cross.dat, cross.prm, lodscan.par, markers.tsv, analysis.tsv\n";
  EXPECT_NE(run.out.find(wrote), std::string::npos) << run.out;
}

// The chromosomes taken: a subset is said in the summary and on standard error, and recorded.
TEST(AnalysisManifest, ChromosomesTakenAndLeftOut) {
  const struct {
    std::vector<std::string> chr;
    const char* whole;
    std::vector<std::string> taken, leftOut;
    std::string warning;  // empty: none
  } cases[] = {
      {{}, "TRUE", {"1", "Z"}, {"X"}, ""},
      {{"--chr", "Z,1"}, "TRUE", {"1", "Z"}, {"X"}, ""},
      {{"--chr", "1,X"}, "FALSE", {"1"}, {"X", "Z"}, "--chr takes 1 of the 2 chromosomes the model can take (1)"},
      {{"--chr", "Z"}, "FALSE", {"Z"}, {"1", "X"}, "--chr takes 1 of the 2 chromosomes the model can take (Z)"},
  };
  for (const auto& c : cases) {
    // The trace shows the --chr value, element 1, since element 0 is the option itself.
    SCOPED_TRACE(c.chr.empty() ? "all" : c.chr[1]);
    Sandbox box;
    box.Write("cross.csv", CROSS);
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.chr.begin(), c.chr.end());
    const Imported run = RunImportIn(box, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const FieldTable manifest = Manifest(box, "cross");
    EXPECT_EQ(Values(manifest, "whole_genome"), std::vector<std::string>{c.whole});
    EXPECT_EQ(Values(manifest, "chromosome"), c.taken);
    EXPECT_EQ(Values(manifest, "left_out"), c.leftOut);
    // The same sentence is expected twice for a subset: on standard error after the command's
    // name, and in the summary, indented.
    const std::string said =
        c.warning + ": the thresholds of this folder's permutation test are over the chosen chromosomes only, not "
                    "genome-wide";
    if (c.warning.empty()) {
      // Taking every chromosome the model can take gives no warning at all, and the summary says
      // nothing of genome-wide thresholds.
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out.find("genome-wide"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.err, "lodscan-import: warning: " + said + "\n");
      EXPECT_NE(run.out.find("  warning: " + said + "\n"), std::string::npos) << run.out;
    }
  }
}

// Under --transform none the trait is analysed standardised: offset + scale x the value the
// program's transformation makes of each written value gives the value measured.
TEST(AnalysisManifest, TheWayBackToTheTraitAsMeasured) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  // With no --transform given the import uses none, which the manifest records.
  ASSERT_EQ(RunImportIn(box, {"@/cross.csv"}).status, 0);
  const FieldTable manifest = Manifest(box, "cross");
  ASSERT_NE(manifest.Find("transform"), nullptr);
  EXPECT_EQ(manifest.Find("transform")->value, "none");
  ASSERT_NE(manifest.Find("trait_scale", 1), nullptr);
  ASSERT_NE(manifest.Find("trait_offset", 1), nullptr);
  const double scale = std::stod(manifest.Find("trait_scale", 1)->value);
  const double offset = std::stod(manifest.Find("trait_offset", 1)->value);
  // These are the five individuals with a value of bp; the fifth row's NA is dropped, so 95.5
  // follows 110.75.
  const std::vector<double> measured = {104.5, 98.25, 121, 110.75, 95.5};
  double mean = 0.0, squares = 0.0;
  for (double y : measured) mean += y / 5.0;
  // The spread is over n, not n - 1: for these five values it is the expected scale.
  for (double y : measured) squares += (y - mean) * (y - mean) / 5.0;
  EXPECT_NEAR(scale, std::sqrt(squares), 1e-12 * scale);
  const std::vector<std::string> lines = LfLines(box.Read("cross/cross.dat"));
  ASSERT_GE(lines.size(), measured.size());
  for (size_t i = 0; i < measured.size(); ++i) {
    // The data file ends with one line per individual in file order, and the written trait value
    // is the text before the line's last space.
    const std::string& line = lines[lines.size() - measured.size() + i];
    const double written = std::stod(line.substr(0, line.find_last_of(' ')));
    // Putting the written value back through the program's transformation and then the offset and
    // scale gives each value as measured, within a relative 1e-10.
    EXPECT_NEAR(offset + scale * TransformedTrait(written), measured[i], 1e-10 * measured[i]) << line;
  }
}

}  // namespace
}  // namespace lodscan::import::test

// Several traits in one folder: one data file column each, NA for a missing value, every trait standardised alike.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "run/trait_transform.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Individual 2 lacks wt, 4 lacks bp, 6 lacks both; sex is two-level, id an identifier.
const std::string CROSS =
    "id,bp,wt,sex,m1,m2,m3,m4\n"
    ",,,,1,1,2,2\n"
    ",,,,0,20,0,30\n"
    "1,104.5,31,f,A,H,A,H\n"
    "2,98.25,NA,m,H,H,-,A\n"
    "3,121,33,f,A,A,H,H\n"
    "4,NA,30,m,H,A,A,A\n"
    "5,95.5,28,f,A,H,H,H\n"
    "6,NA,-,m,A,A,A,H\n"
    "7,101,29.5,f,H,H,H,A\n"
    "8,110.75,32,m,A,H,A,A\n";

// The width of one F19.14 trait field, as in the format line of the data file.
constexpr int FIELD = 19;  // values of 9 to 30 with 14 decimals, two blanks before

struct Spread {
  double mean = 0.0, variance = 0.0;
};

// Mean and variance (over n) of the values the program's transformation makes of a column.
Spread Analysed(const std::vector<double>& written) {
  // NaN marks a value written NA; it is skipped, so n counts only the individuals that have the
  // trait.
  std::vector<double> t;
  for (double y : written) {
    if (!std::isnan(y)) t.push_back(TransformedTrait(y));
  }
  Spread s;
  // The mean is finished before the second pass because each variance term uses it; the variance
  // divides by n, not n - 1.
  for (double v : t) s.mean += v / static_cast<double>(t.size());
  for (double v : t) s.variance += (v - s.mean) * (v - s.mean) / static_cast<double>(t.size());
  return s;
}

// Puts the trait number, right-aligned in two columns (2 gives " 2"), on the fourteenth line of
// the control file; every line, the last too, is rewritten with a newline.
std::string WithTrait(const std::string& control, int trait) {
  std::vector<std::string> lines = LfLines(control);
  char field[8];
  std::snprintf(field, sizeof field, "%2d", trait);
  lines.at(13) = field;
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(SeveralTraits, OneDataFileColumnEachWithNaForAMissingValue) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  // The order given in --trait sets the column order, so column 0 is wt and column 1 is bp.
  const Imported run = RunImportIn(box, {"@/cross.csv", "--trait", "wt,bp"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string data = box.Read("cross/cross.dat");
  const std::vector<std::string> lines = LfLines(data);
  EXPECT_EQ(lines[0].rfind("Imported from cross.csv: 2 traits, wt to bp; as measured", 0), 0u) << lines[0];
  // Individual 6 lacks both traits and is left out, which gives 7 individuals, 2 traits, 4 markers
  // and 2 groups, each in four columns.
  EXPECT_EQ(lines[1], "   7   2   4   2");
  EXPECT_EQ(lines[4], "(2F19.14,1X,4I1)");
  const std::vector<std::vector<double>> fields = TraitFields(data, 2);
  ASSERT_EQ(fields[0].size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    // With individual 6 gone, row 1 is individual 2 (no wt) and row 3 is individual 4 (no bp).
    EXPECT_EQ(std::isnan(fields[0][i]), i == 1) << "wt of individual " << i + 1;
    EXPECT_EQ(std::isnan(fields[1][i]), i == 3) << "bp of individual " << i + 1;
  }
  // The data records are the last seven lines, so this is individual 2, whose wt field is 17
  // blanks and NA.
  EXPECT_EQ(lines[lines.size() - 7 + 1].substr(0, FIELD), std::string(FIELD - 2, ' ') + "NA");
  // Every trait is analysed with the same mean and variance, so one parameter file serves all.
  const Spread wt = Analysed(fields[0]), bp = Analysed(fields[1]);
  // Equal means and unit variance after the program's transformation mean one parameter file
  // serves both traits.
  EXPECT_NEAR(wt.mean, bp.mean, 1e-12);
  EXPECT_NEAR(wt.variance, 1.0, 1e-10);
  EXPECT_NEAR(bp.variance, 1.0, 1e-10);
  for (const char* said : {"cross.csv: 2 traits, 7 individuals, 4 markers in 2 groups\n",
                           "\n  traits: wt, bp (named with --trait, in its order)\n",
                           "\n  individuals: 7 with a value of at least one trait; 1 without any, left out\n",
                           "\n  missing trait values (written NA): 2 in 2 traits, most: wt 1, bp 1\n"})
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;

  const FieldTable manifest = ReadManifest(box, "cross");
  EXPECT_EQ(ManifestValues(manifest, "trait"), (std::vector<std::string>{"wt", "bp"}));
  EXPECT_EQ(ManifestValues(manifest, "trait_transform"), (std::vector<std::string>{"none", "none"}));
  EXPECT_EQ(ManifestValues(manifest, "trait_missing"), (std::vector<std::string>{"1", "1"}));
  // Each trait's column, with the measured value of the first kept individual: wt 31 and bp 104.5.
  const struct {
    size_t column;
    double measured;  // of the first individual
  } back[] = {{0, 31.0}, {1, 104.5}};
  for (const auto& b : back) {
    const double scale = std::stod(ManifestValues(manifest, "trait_scale").at(b.column));
    const double offset = std::stod(ManifestValues(manifest, "trait_offset").at(b.column));
    // Offset plus scale times the analysed value gives back the measured value, to a relative
    // 1e-10.
    EXPECT_NEAR(offset + scale * TransformedTrait(fields[b.column][0]), b.measured, 1e-10 * b.measured);
  }

  // The program analyses either trait on the individuals that have its value.
  for (int trait : {1, 2}) {
    SCOPED_TRACE("trait " + std::to_string(trait));
    // The control file is read back each time, so the second pass overwrites the trait chosen by
    // the first.
    box.Write("cross/lodscan.par", WithTrait(box.Read("cross/lodscan.par"), trait));
    const ProgramRun analysis = RunProgramIn(box, "cross", "10\n0\n");
    ASSERT_EQ(analysis.status, 0) << analysis.out;
    // Each trait has 6 analysed individuals: the 7 kept, less the one missing that trait.
    EXPECT_NE(box.Read("cross/cross.run.tsv").find("\nindividuals\t0\t6\n"), std::string::npos);
  }
}

TEST(SeveralTraits, AllAreTheNumericPhenotypesButIdentifiersAndCovariates) {
  const std::string cross =
      "id,a,name,b,sex,none,c,m1,m2\n"
      ",,,,,,,1,1\n"
      ",,,,,,,0,20\n"
      "1,1.5,x,7,f,NA,3,A,H\n"
      "2,2.5,y,6,m,NA,2,H,H\n"
      "3,0.5,z,9,f,NA,4,A,A\n"
      "4,3.0,w,8,m,,5,H,A\n";
  Sandbox box;
  box.Write("cross.csv", cross);
  // Of the seven phenotype columns only a, b and c qualify: id is an identifier, name is text, sex
  // is a covariate and none holds only NA or blanks.
  const Imported run = RunImportIn(box, {"@/cross.csv", "--trait", "all", "--covariate", "sex"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ManifestValues(ReadManifest(box, "cross"), "trait"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(run.out.find("  traits: a, b, c (--trait all: every phenotype column that is numeric, no identifier and "
                         "no covariate; passed over: id is named as an identifier; name is not numeric ('x' on line "
                         "4); sex is a covariate; none has no value)\n"),
            std::string::npos)
      << run.out;
}

// 30 traits of 80 individuals, each the genotype at one marker plus noise, some with
// missing values: their records go on over three lines of reals.
std::string ManyTraits() {
  // A fixed seed makes the CSV the same on every run.
  std::mt19937_64 random(26);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::string csv;
  for (int t = 1; t <= 30; ++t) csv += "t" + std::to_string(t) + ",";
  // The thirty leading commas leave the trait columns blank in the chromosome and position rows;
  // m1 to m3 are on chromosome 1 and m4 to m6 on chromosome 2, at 0, 20 and 40 cM.
  csv += "m1,m2,m3,m4,m5,m6\n" + std::string(30, ',') + "1,1,1,2,2,2\n" + std::string(30, ',') +
         "0,20,40,0,20,40\n";
  for (int i = 0; i < 80; ++i) {
    int codes[6];
    for (int m = 0; m < 6; ++m)
      codes[m] = (m % 3 == 0 || random() % 5 == 0) ? static_cast<int>(random() % 2) : codes[m - 1];
    for (int t = 1; t <= 30; ++t) {
      // Only traits with t % 5 == 2 (t2, t7, up to t27) miss values, at individuals with i % 7 ==
      // t % 7; for t7 these are 0, 7, 14 and so on.
      if (t % 5 == 2 && i % 7 == t % 7) {
        csv += "NA,";
        continue;
      }
      char value[32];
      // Trait t follows marker codes[t % 6] with effect 1.5 around 20, plus standard normal noise:
      // t17 follows m6 and t12 follows m1.
      std::snprintf(value, sizeof value, "%.4f,", 20.0 + 1.5 * codes[t % 6] + noise(random));
      csv += value;
    }
    for (int m = 0; m < 6; ++m) csv += std::string(codes[m] == 1 ? "A" : "H") + (m < 5 ? "," : "\n");
  }
  return csv;
}

TEST(SeveralTraits, ManyTraitsWrapOverLinesAndEachRunsAsItsOwnImportDoes) {
  Sandbox box;
  box.Write("many.csv", ManyTraits());
  const Imported all = RunImportIn(box, {"@/many.csv", "--trait", "all"});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::vector<std::string> lines = LfLines(box.Read("many/many.dat"));
  EXPECT_EQ(lines[1], "  80  30   6   2");
  // Thirty reals wrap as two lines of 13 and a last line of 4 (13 + 13 + 4 = 30), then one blank
  // and the six codes.
  EXPECT_EQ(lines[4], "(2(13F19.14/),4F19.14,1X,6I1)");
  // Both t17 and t12 have t % 5 == 2, so each is a trait with missing values.
  for (const char* trait : {"t17", "t12"}) {
    SCOPED_TRACE(trait);
    // Under --trait all the traits keep their CSV order, so "t17" is trait number 17.
    const int column = std::stoi(std::string(trait).substr(1));
    box.Write("many/lodscan.par", WithTrait(box.Read("many/lodscan.par"), column));
    ASSERT_EQ(RunProgramIn(box, "many", "5\n0\n").status, 0);
    const std::string own = std::string("@/") + trait;
    ASSERT_EQ(RunImportIn(box, {"@/many.csv", "--trait", trait, "-o", own}).status, 0);
    ASSERT_EQ(RunProgramIn(box, trait, "5\n0\n").status, 0);
    const std::vector<ScanLod> shared = LodProfile(box.Read("many/many.res"));
    // The folder is named by -o, but its files keep the CSV's name, many.
    const std::vector<ScanLod> alone = LodProfile(box.Read(std::string(trait) + "/many.res"));
    ASSERT_EQ(shared.size(), alone.size());
    // Two chromosomes of 0 to 40 cM at a 5 cM step give 9 positions each, 18 in all.
    ASSERT_EQ(shared.size(), 18u);
    double highest = 0.0;
    for (size_t k = 0; k < shared.size(); ++k) {
      EXPECT_EQ(shared[k].position, alone[k].position);
      EXPECT_NEAR(shared[k].lod, alone[k].lod, 2e-4) << "at " << shared[k].position << " cM";
      highest = std::max(highest, alone[k].lod);
    }
    EXPECT_GT(highest, 3.0) << "each trait has its gene";
  }
}

TEST(SeveralTraits, TraitsTheFolderCannotHoldAreRefused) {
  const std::string cross =
      "bp,wt,empty,same,text,m1,m2\n"
      ",,,,,1,1\n"
      ",,,,,0,20\n"
      "10.5,3.1,NA,5,a,A,H\n"
      "11,NA,,5,b,H,H\n"
      "9.75,3.0,NA,5,c,A,A\n";
  // The column empty is NA or blank, same is 5 throughout and text holds letters.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--trait", "all", "--transform", "fixed"},
       "3 traits with --transform fixed: the program's transformation gives each trait its own mean and variance"},
      {{"--trait", "bp,empty"}, ": trait empty has no value in the individuals kept: nothing to map"},
      {{"--trait", "bp,same"}, ": every individual kept has the same value of trait same: nothing to map"},
      {{"--trait", "bp,zz"}, ": 'zz' is no phenotype; the phenotypes are: bp, wt, empty, same, text"},
      {{"--trait", "bp,m2"}, ": 'm2' is a marker, not a phenotype"},
      {{"--trait", "bp,text"}, "(phenotype text): trait value 'a' is not a number"},
      {{"--trait", "all", "--covariate", "bp,wt,same", "--na", "NA,a,b,c"},
       ": no phenotype column can be a trait (--trait all): bp is a covariate; wt is a covariate; empty has no "
       "value; same is a covariate; text has no value"},
  };
  for (const auto& c : cases) {
    // c.args[1] is the trait list or "all", which labels each failure.
    SCOPED_TRACE(c.args[1]);
    Sandbox box;
    box.Write("cross.csv", cross);
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Imported run = RunImportIn(box, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A refusal leaves the sandbox holding only the CSV, with no folder written.
    EXPECT_EQ(Entries(box), std::vector<std::string>{"cross.csv"});
  }
}

}  // namespace
}  // namespace lodscan::import::test

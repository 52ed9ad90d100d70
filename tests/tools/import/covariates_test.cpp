// --covariate: numeric and two-level phenotypes written after the traits, each with its coefficient's parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// The first individual has no bp, the third no age; strain has three levels, batch one,
// dose the numbers 0 and 1.
const std::string CROSS =
    "bp,sex,age,strain,batch,dose,m1,m2,m3\n"
    ",,,,,,1,1,1\n"
    ",,,,,,0,10,20\n"
    "NA,m,23,x,1,0,A,H,A\n"
    "104.5,f,25,y,1,1,A,H,A\n"
    "98.25,m,NA,x,1,0,H,H,-\n"
    "121,f,31,z,1,1,A,A,H\n"
    "110.75,m,28.5,x,1,0,H,A,A\n"
    "95.5,f,30,y,1,0,A,A,A\n"
    "101,m,40,x,1,1,H,H,H\n";

// Imports CROSS with bp as the trait and three covariates, then checks the values written, the
// manifest rows, the parameter file and the summary, and checks that the program runs.
TEST(Covariates, WrittenAfterTheTraitWithTheirParametersAndManifestRows) {
  Sandbox box;
  box.Write("cross.csv", CROSS);
  const Imported run = RunImportIn(box, {"@/cross.csv", "--trait", "bp", "--covariate", "sex,age,dose"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string data = box.Read("cross/cross.dat");
  // Five individuals are kept: the seven less the first, which has no bp, and the third, which has
  // no age.
  EXPECT_EQ(LfLines(data)[1], "   5   4   3   1");
  // Four fields per individual: the trait in field 0, then the covariates in the order --covariate
  // gave them.
  const std::vector<std::vector<double>> fields = TraitFields(data, 4);
  // sex: m, met first in the file (in a row left out), is 0; age less its mean 30.9 (to
  // the tenth its values show); dose, numbers, less 0.6.
  EXPECT_EQ(fields[1], (std::vector<double>{1, 1, 0, 1, 0}));
  // The kept individuals are 2, 4, 5, 6 and 7, aged 25, 31, 28.5, 30 and 40. Their mean is 154.5 /
  // 5 = 30.9, so the first value is 25 - 30.9 = -5.9. Their doses 1, 1, 0, 0, 1 have mean 0.6.
  EXPECT_EQ(fields[2], (std::vector<double>{-5.9, 0.1, -2.4, -0.9, 9.1}));
  EXPECT_EQ(fields[3], (std::vector<double>{0.4, 0.4, -0.6, -0.6, 0.4}));

  const FieldTable manifest = ReadManifest(box, "cross");
  // Only the rows from trait_transform to the end are compared, which are the trait's rows and the
  // covariates' rows.
  const std::string rows = manifest.Text().substr(manifest.Text().find("trait_transform"));
  EXPECT_EQ(rows,
            "trait_transform\t1\tnone\n"
            "trait_missing\t1\t0\n"
            "covariate\t2\tsex\n"
            "covariate\t3\tage\n"
            "covariate\t4\tdose\n"
            "covariate_parameter\t2\t10\n"
            "covariate_parameter\t3\t11\n"
            "covariate_parameter\t4\t12\n"
            "covariate_kind\t2\ttwo-level\n"
            "covariate_kind\t3\tnumeric\n"
            "covariate_kind\t4\tnumeric\n"
            "covariate_zero\t2\tm\n"
            "covariate_one\t2\tf\n"
            "covariate_centre\t3\t30.9\n"
            "covariate_centre\t4\t0.6\n");

  const std::vector<std::string> parameters = LfLines(box.Read("cross/cross.prm"));
  EXPECT_EQ(parameters[1], "Free: mean, effect of the scanned gene (gene 3), residual variance, the covariates' "
                           "coefficients (parameters 10 to 12)");
  // Twelve parameters: the covariates take 10 to 12, after nine others.
  EXPECT_EQ(parameters[3], " 12");
  ASSERT_EQ(parameters.size(), 16u);
  const double sd = std::sqrt(std::stod(parameters[12].substr(20, 12)));
  // sex values 1, 1, 0, 1, 0 have mean 0.6 and variance 0.24, as do the doses. Age's centred
  // values square to 124.2 in all, which is 24.84 over five.
  const struct {
    size_t line;
    const char* name;
    double spread;  // of the values written: standard deviation over n
  } lines[] = {{13, "sex", std::sqrt(0.24)}, {14, "age", std::sqrt(24.84)}, {15, "dose", std::sqrt(0.24)}};
  for (const auto& l : lines) {
    const std::string& line = parameters[l.line];
    char head[32];
    // The head is the name left-aligned in 12 characters, then the parameter number in 3, then 0
    // and 1.
    std::snprintf(head, sizeof head, "%-12s%3d  0 1", l.name, static_cast<int>(l.line) - 3);
    EXPECT_EQ(line.substr(0, 20), head);
    EXPECT_EQ(std::stod(line.substr(20, 12)), 0.0) << line;
    // The second field must lie within 5% of sd / (10 × spread), so a covariate with wider values
    // gets a smaller one; for age this is sd / (10 × 4.98).
    EXPECT_NEAR(std::stod(line.substr(32, 12)), sd / (10.0 * l.spread), 0.05 * sd / (10.0 * l.spread)) << line;
    // The fourth field is the negative of the third.
    EXPECT_EQ(std::stod(line.substr(44, 12)), -std::stod(line.substr(56, 12))) << line;
  }
  // Each fragment is framed by line ends, so it must match a whole line of the summary.
  for (const char* said :
       {"\n  individuals: 5 with a value of bp; 1 without one, left out; 1 without a value of a covariate, left out\n",
        "\n  covariate sex: two levels, m written 0 (the level met first) and f written 1; its coefficient is "
        "parameter 10\n",
        "\n  covariate age: numeric, written less 30.9 (its mean to the decimals shown); its coefficient is "
        "parameter 11\n"})
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  // The program reads the twelve parameters and runs.
  EXPECT_EQ(RunProgramIn(box, "cross", "10\n0\n").status, 0);
}

// With a, the first numeric phenotype, taken as a covariate, the trait falls to b, and the summary
// says why.
TEST(Covariates, TheDefaultTraitIsNoCovariate) {
  Sandbox box;
  box.Write("cross.csv", "a,b,m1,m2\n,,1,1\n,,0,10\n1.5,2.5,A,H\n2.5,3,H,H\n3.5,1,A,A\n");
  const Imported run = RunImportIn(box, {"@/cross.csv", "--covariate", "a"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n  trait: b (the first phenotype column that is numeric, no identifier and no covariate: "
                         "a is a covariate; --trait NAME chooses another)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(ManifestValues(ReadManifest(box, "cross"), "covariate"), std::vector<std::string>{"a"});
}

// Each covariate the model cannot take makes the import exit with status 1 and a message naming
// the file and place, with nothing written beside cross.csv.
TEST(Covariates, ThoseTheModelCannotTakeAreRefused) {
  const struct {
    std::string covariate;
    std::string message;
  } cases[] = {
      {"strain", ", line 7, column 4 (phenotype strain): covariate strain has a third level, z (after y and x): a "
                 "covariate is numeric or has two levels"},
      {"batch", ", column 5 (phenotype batch): covariate batch has the same value (1) in every individual kept: a "
                "constant covariate adds nothing to the model"},
      {"weight", ", line 1: --covariate: 'weight' is no phenotype; the phenotypes are: bp, sex, age, strain, batch, "
                 "dose"},
      {"m2", ", line 1: --covariate: 'm2' is a marker, not a phenotype"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.covariate);
    Sandbox box;
    box.Write("cross.csv", CROSS);
    const Imported run = RunImportIn(box, {"@/cross.csv", "--covariate", c.covariate});
    EXPECT_EQ(run.status, 1);
    // rfind at 0 tests that standard error begins with the program's name, the file's path and the
    // case's place and message.
    EXPECT_EQ(run.err.rfind("lodscan-import: " + box.dir() + "/cross.csv" + c.message, 0), 0u) << run.err;
    EXPECT_EQ(Entries(box), std::vector<std::string>{"cross.csv"});
  }
}

}  // namespace
}  // namespace lodscan::import::test

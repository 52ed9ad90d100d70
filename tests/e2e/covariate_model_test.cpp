// Covariates named by analysis.tsv: refused when the model cannot take them, recorded, and moved with the trait by
// the permutations (every mode and thread count giving the same bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/sandbox.h"
#include "synthetic/synthetic_cross.h"

namespace lodscan::test {
namespace {

// A backcross of 80 individuals whose trait depends on sex (parameter 10) and on a gene.
synthetic::Cross SexCross() {
  synthetic::CrossRecipe recipe;
  recipe.individuals = 80;
  recipe.markers = 16;
  recipe.groups = 2;
  recipe.sex = true;
  recipe.sexEffect = 1.5;
  recipe.seed = 7;
  return synthetic::MakeCross(recipe);
}

void WriteCross(const Sandbox& box, const synthetic::Cross& cross) { synthetic::WriteFolder(cross, box.dir()); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A covariate lodscan cannot fit ends the run before the step question, with a message
// naming the file and the line (or the individual) and the fault; nothing is written.
TEST(CovariateModel, CovariatesTheModelCannotTakeAreRefused) {
  const synthetic::Cross cross = SexCross();
  char first[32], missing[32];
  std::snprintf(first, sizeof first, "%8.3f%8.3f", cross.trait[0], static_cast<double>(cross.sex[0]));
  std::snprintf(missing, sizeof missing, "%8.3f      NA", cross.trait[0]);
  const std::string sexRows = "covariate\t2\tsex\ncovariate_parameter\t2\t10\n";
  const struct {
    const char* name;
    std::string from, to;  // in analysis.tsv, or in cross.dat when `data`
    bool data;
    std::string message;
  } cases[] = {
      {"the analysed trait", sexRows, "covariate\t1\tsex\ncovariate_parameter\t1\t10\n", false,
       "analysis.tsv, line 19: covariate 'sex' (trait column 1) is the analysed trait"},
      {"no such column", sexRows, "covariate\t3\tsex\ncovariate_parameter\t3\t10\n", false,
       "analysis.tsv, line 19: covariate 'sex' (trait column 3) is not a trait column of the data file, which has 2"},
      {"beyond the parameters", sexRows, "covariate\t2\tsex\ncovariate_parameter\t2\t11\n", false,
       "analysis.tsv, line 20: the coefficient of covariate 'sex' (trait column 2) is parameter '11', which must be "
       "one of the parameter file's parameters 10 to 10 (1 to 9 are the model's own)"},
      {"a parameter of the model", sexRows, "covariate\t2\tsex\ncovariate_parameter\t2\t4\n", false,
       "analysis.tsv, line 20: the coefficient of covariate 'sex' (trait column 2) is parameter '4'"},
      {"no parameter row", sexRows, "covariate\t2\tsex\n", false,
       "analysis.tsv, line 19: covariate 'sex' (trait column 2) has no covariate_parameter row"},
      {"a missing value", first, missing, true,
       "individual 1 of data file cross.dat has a value of trait 1 but none (NA) of covariate 'sex' (trait column "
       "2): every individual analysed needs its covariates"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    WriteCross(box, cross);
    const std::string file = c.data ? "cross.dat" : "analysis.tsv";
    box.Write(file, Replaced(box.Read(file), c.from, c.to));
    const ProgramRun run = box.Run("2\n0\n");
    EXPECT_EQ(run.status, 1);
    std::string said = run.out;  // the console breaks long messages over lines
    said.erase(std::remove_if(said.begin(), said.end(), [](char c) { return c == '\n' || c == '\r'; }), said.end());
    EXPECT_NE(said.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("INPUT STEP"), std::string::npos) << "refused before the step question";
    EXPECT_FALSE(box.Exists("cross.res"));
    EXPECT_FALSE(box.Exists("cross.run.tsv"));
  }
}

// The covariate's coefficient is fitted (the no-QTL line's parameter 10 is no longer its
// start, 0), the record names the covariate, and a manifest without the covariate gives the
// run of the model without it.
TEST(CovariateModel, FittedAndRecordedAndGoneWithoutItsRows) {
  const synthetic::Cross cross = SexCross();
  Sandbox box;
  WriteCross(box, cross);
  ASSERT_EQ(box.Run("2\n0\n").status, 0);
  const std::string with = box.Read("cross.res");
  EXPECT_NE(box.Read("cross.run.tsv").find("\ncovariate\t2\tsex\n"), std::string::npos);
  box.Write("analysis.tsv", Replaced(box.Read("analysis.tsv"), "covariate\t2\tsex\ncovariate_parameter\t2\t10\n", ""));
  ASSERT_EQ(box.Run("2\n0\n").status, 0);
  const std::string without = box.Read("cross.res");
  EXPECT_EQ(box.Read("cross.run.tsv").find("\ncovariate\t"), std::string::npos);
  EXPECT_NE(with, without);
  // The no-QTL line: its parameters follow column 21, 8 columns each.
  const auto parameter10 = [](const std::string& result) { return std::stod(result.substr(21 + 9 * 8, 8)); };
  EXPECT_NE(parameter10(with), 0.0) << with.substr(0, with.find('\n'));
  EXPECT_EQ(parameter10(without), 0.0) << without.substr(0, without.find('\n'));
}

// Permutations move each individual's covariates with its trait: fitting every position with
// exact values, passing over positions by their bounds (one covariate: its column joins the
// span; two: every position fitted), the checking mode and several threads give the same
// bytes, on crosses drawn with a two-level, a numeric and both covariates.
TEST(CovariateModel, PermutationsTheSameInEveryModeAndThreadCount) {
  const struct {
    bool sex, age;
    uint64_t seed;
  } designs[] = {{true, false, 7}, {false, true, 8}, {true, true, 9}};
  for (const auto& d : designs) {
    SCOPED_TRACE(d.seed);
    synthetic::CrossRecipe recipe;
    recipe.individuals = 90;
    recipe.markers = 18;
    recipe.groups = 3;
    recipe.sex = d.sex;
    recipe.age = d.age;
    recipe.sexEffect = 1.5;
    recipe.seed = d.seed;
    Sandbox box;
    WriteCross(box, synthetic::MakeCross(recipe));
    const ProgramRun exact = box.Run("2\n8\n", {}, {{"LODSCAN_EXACT", "1"}});
    ASSERT_EQ(exact.status, 0) << exact.err;
    const std::string result = box.Read("cross.res");
    for (const std::vector<EnvSetting>& env : std::vector<std::vector<EnvSetting>>{
             {{"LODSCAN_THREADS", "1"}}, {{"LODSCAN_THREADS", "3"}}, {{"LODSCAN_CHECK_FAST", "1"}}}) {
      SCOPED_TRACE(env[0].name);
      const ProgramRun run = box.Run("2\n8\n", {}, env);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, exact.out);
      EXPECT_EQ(box.Read("cross.res"), result);
    }
  }
}

}  // namespace
}  // namespace lodscan::test

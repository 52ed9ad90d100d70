// The trait taken without --trait: never an identifier column, never one that is not numeric; the summary names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// One phenotype column of the generated cross: the header name, then one cell per individual.
// Cross reads values[0] to values[3], so each column needs at least four values.
struct Column {
  std::string name;
  std::vector<std::string> values;  // one per individual
};

// The phenotype columns, then two markers of chromosome 1; four individuals.
std::string Cross(const std::vector<Column>& phenotypes) {
  // The calls of markers m1 and m2 for the four individuals, in row order.
  const char* calls[4] = {"A,H", "H,H", "A,A", "H,A"};
  std::string names, blanks;
  for (const Column& c : phenotypes) {
    names += c.name + ",";
    blanks += ",";
  }
  // These are the three header rows, with each phenotype column blank below its name. For {BP}
  // they read "bp,m1,m2", ",1,1" and ",0,10", which puts both markers on chromosome 1 at 0 and 10
  // cM.
  std::string csv = names + "m1,m2\n" + blanks + "1,1\n" + blanks + "0,10\n";
  for (size_t i = 0; i < 4; ++i) {
    // Each phenotype cell is followed by a comma and then that individual's two calls. For {BP},
    // the first row is "10.5,A,H".
    for (const Column& c : phenotypes) csv += c.values[i] + ",";
    csv += std::string(calls[i]) + "\n";
  }
  return csv;
}

// BP is numeric and is not the numbers 1 to 4, so no case passes it over. The cases that skip an
// earlier column put it last, so the default falls to it.
const Column BP{"bp", {"10.5", "11.25", "9.75", "12"}};
const std::string OTHER = "; --trait NAME chooses another";
const std::string PASSED_OVER = "the first phenotype column that is numeric and no identifier: ";

TEST(DefaultTrait, IdentifiersAndWordsArePassedOver) {
  const struct {
    std::vector<Column> phenotypes;
    std::vector<std::string> options;
    std::string trait, said;
  } cases[] = {
      {{BP}, {}, "bp", "the first phenotype column" + OTHER},
      {{{"id", {"1", "2", "3", "4"}}, BP}, {}, "bp", PASSED_OVER + "id is named as an identifier" + OTHER},
      {{{"Id", {"m1", "m2", "m3", "m4"}}, BP}, {}, "bp", PASSED_OVER + "Id is named as an identifier" + OTHER},
      {{{"mouse", {"3", "1", "4", "2"}}, BP},
       {},
       "bp",
       PASSED_OVER + "mouse holds the numbers 1 to 4, one per individual, as an identifier does" + OTHER},
      {{{"sex", {"f", "m", "f", "m"}}, {"none", {"NA", "", "-", "NA"}}, BP},
       {},
       "bp",
       PASSED_OVER + "sex is not numeric ('f' on line 4); none has no value" + OTHER},
      {{{"score", {"1", "2", "2", "4"}}, BP}, {}, "score", "the first phenotype column" + OTHER},
      {{{"score", {"0", "1", "2", "3"}}, BP}, {}, "score", "the first phenotype column" + OTHER},
      {{{"score", {"1", "2", "3", "NA"}}, BP}, {}, "score", "the first phenotype column" + OTHER},
      {{{"id", {"1", "2", "3", "4"}}, BP}, {"--trait", "id"}, "id", "named with --trait"},
  };
  // Each case imports into a fresh sandbox, so no output of an earlier case is read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    Sandbox box;
    box.Write("cross.csv", Cross(c.phenotypes));
    // The leading "@" is replaced by the sandbox folder in RunImportIn.
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Imported run = RunImportIn(box, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The chosen trait is checked in three places: the run summary with its reason, the start of
    // the data file's title (rfind at 0 tests the prefix), and the trait row of analysis.tsv.
    EXPECT_NE(run.out.find("\n  trait: " + c.trait + " (" + c.said + ")\n"), std::string::npos) << run.out;
    EXPECT_EQ(box.Read("cross/cross.dat").rfind("Imported from cross.csv: trait " + c.trait + ";", 0), 0u);
    EXPECT_NE(box.Read("cross/analysis.tsv").find("\ntrait\t1\t" + c.trait + "\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace lodscan::import::test

// Faulty CSV files and command lines: each is refused with its place and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_command.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Two phenotypes, four markers on chromosomes 1 and 2, three individuals.
const std::string HEADER = "bp,sex,m1,m2,m3,m4\n";
// The first two columns are phenotypes, so they give no chromosome and no position.
const std::string MAP = ",,1,1,2,2\n,,0,10.5,0,20\n";
// Three individuals; "-" and "NA" stand for missing genotypes.
const std::string ROWS = "10.5,f,A,H,A,-\n11.2,m,H,H,NA,A\n12.0,f,A,A,H,H\n";

// A cross with the markers on two chromosomes and `individuals` rows.
std::string Generated(int markers, int individuals) {
  // Markers 1 to 60 lie on chromosome 1 and the rest on 2; positions are m modulo 1000, so they
  // stay within the accepted -99.99 to 999.99 cM, and genotypes alternate A and H.
  std::string names = "bp", chromosomes, positions, row;
  for (int m = 1; m <= markers; ++m) {
    names.append(",m").append(std::to_string(m));
    chromosomes += m <= 60 ? ",1" : ",2";
    positions.append(",").append(std::to_string(m % 1000));
    row += m % 2 ? ",A" : ",H";
  }
  std::string csv = names + "\n" + chromosomes + "\n" + positions + "\n";
  // The trait cycles through 10 to 16, so it is never the same for every individual, which would
  // be refused.
  for (int i = 0; i < individuals; ++i) csv += std::to_string(10 + i % 7) + row + "\n";
  return csv;
}

struct BadCase {
  const char* what;
  std::string csv;
  std::vector<std::string> options;
  // The message is appended directly to the file's path, so it begins with ", line" or ": ".
  std::string message;  // after "lodscan-import: <folder>/cross.csv"
};

// The cases are built once, on first call, and kept for the process.
const std::vector<BadCase>& BadCases() {
  static const std::vector<BadCase> cases = {
      {"empty file", "", {}, ", line 1: the file is empty"},
      {"byte-order mark and empty lines only", "\xEF\xBB\xBF\r\n\n", {}, ", line 1: the file is empty"},
      {"names only",
       HEADER,
       {},
       ", line 2: the file ends before its second row, which must give each marker's chromosome"},
      {"no position row", HEADER + ",,1,1,2,2\n", {}, ", line 3: the file ends before its third row"},
      {"row too short",
       HEADER + MAP + "10.5,f,A,H,A\n",
       {},
       ", line 4, column 6 (marker m4): missing: this row has 5 columns and the first row 6"},
      {"row too long",
       HEADER + MAP + "10.5,f,A,H,A,-,A\n",
       {},
       ", line 4, column 7: more columns than the first row: this row has 7 columns and the first row 6"},
      {"position not a number",
       HEADER + ",,1,1,2,2\n,,0,x,0,20\n" + ROWS,
       {},
       ", line 3, column 4 (marker m2): position 'x' is not a number"},
      {"quoted position with a decimal comma",
       HEADER + ",,1,1,2,2\n,,0,\"10,5\",0,20\n" + ROWS,
       {},
       ", line 3, column 4 (marker m2): position '10,5' is not a number (a decimal comma?"},
      {"position in base pairs",
       HEADER + ",,1,1,2,2\n,,0,10.5,12345678,20\n" + ROWS,
       {},
       ", line 3, column 5 (marker m3): position 12345678 is outside -99.99 to 999.99 cM"},
      {"no map row",
       HEADER + ",,1,1,2,2\n" + ROWS,
       {},
       ", line 3, column 1 (phenotype bp): this cell holds '10.5', but the third row must give the marker positions"},
      {"no phenotype column",
       HEADER + "1,,1,1,2,2\n,,0,10.5,0,20\n" + ROWS,
       {},
       ", line 2, column 1 (bp): the second row gives a chromosome in the first column"},
      {"marker without chromosome",
       HEADER + ",,1,1,,2\n,,0,10.5,0,20\n" + ROWS,
       {},
       ", line 2, column 5 (marker m3): no chromosome"},
      {"no marker column", HEADER + ",,,,,\n,,,,,\n" + ROWS, {}, ", line 2: the second row gives no chromosome"},
      {"unclosed quote",
       HEADER + MAP + "10.5,\"f,A,H,A,-\n11.2,m,H,H,NA,A\n",
       {},
       ", line 4, column 2: the quoted field that begins here has no closing quote"},
      {"quote inside a plain field",
       HEADER + MAP + "10.5,f\"x,A,H,A,-\n",
       {},
       ", line 4, column 2: a quote inside a field that does not begin with one"},
      {"text after a closing quote",
       HEADER + MAP + "10.5,\"f\"x,A,H,A,-\n",
       {},
       ", line 4, column 2: text after the closing quote"},
      {"NUL byte",
       HEADER + MAP + std::string("10.5,f,A,H\0,A,-\n", 16),
       {},
       ", line 4, column 4: a NUL byte: this is not a text file"},
      {"third genotype of an intercross",
       HEADER + MAP + "10.5,f,A,H,A,-\n11.2,m,B,H,NA,A\n",
       {},
       ", line 5, column 3 (marker m1): genotype 'B' of individual 2 is not of a pair of genotype codes the "
       "import recognises; the genotype codes in the file are A, H, B. The program's model has two genotypes, as "
       "in a backcross: name the two with --genotypes CODE1,CODE3"},
      {"two codes of no known pair",
       HEADER + MAP + "10.5,f,p,q,p,-\n11.2,m,q,q,NA,p\n",
       {},
       ", line 4, column 3 (marker m1): genotype 'p' of individual 1 is not of a pair of genotype codes the "
       "import recognises; the genotype codes in the file are p, q. The program's model has two genotypes, as in "
       "a backcross: give --genotypes p,q"},
      {"a code outside those given, where the file's fit a known pair",
       HEADER + MAP + "10.5,f,BB,BA,BB,-\n",
       {"--genotypes", "A,H"},
       ", line 4, column 3 (marker m1): genotype 'BB' of individual 1 is neither A nor H, nor a missing code (-, "
       "NA); the genotype codes in the file are BB, BA. The program's model has two genotypes, as in a "
       "backcross: give --genotypes BB,BA"},
      {"genotype H with --genotypes A,B",
       HEADER + MAP + ROWS,
       {"--genotypes", "A,B"},
       ", line 4, column 4 (marker m2): genotype 'H' of individual 1 is neither A nor B"},
      {"negative trait value",
       HEADER + MAP + "10.5,f,A,H,A,-\n-0.25,m,H,H,NA,A\n",
       {"--transform", "fixed"},
       ", line 5, column 1 (phenotype bp): individual 2 has the value -0.25; the program's trait transformation "
       "(--transform fixed) takes no value below 0: import with --transform none to analyse the trait as measured"},
      {"trait value too large",
       HEADER + MAP + "1e200,f,A,H,A,-\n",
       {"--transform", "fixed"},
       ", line 4, column 1 (phenotype bp): individual 1 has the value 1e200, too large for the program's trait "
       "transformation (--transform fixed)"},
      {"trait not a number",
       HEADER + MAP + ROWS,
       {"--trait", "sex"},
       ", line 4, column 2 (phenotype sex): trait value 'f' is not a number"},
      {"trait the same for all",
       HEADER + MAP + "10.5,f,A,H,A,-\n10.50,m,H,H,NA,A\n",
       {},
       ": every individual kept has the same value of trait bp"},
      {"no individual", HEADER + MAP, {}, ", line 4: no individual: the file ends after its three map rows"},
      {"no trait value",
       HEADER + MAP + "NA,f,A,H,A,-\n-,m,H,H,NA,A\n,f,A,A,H,H\n",
       {"--trait", "bp"},
       ": no individual has a value of trait bp"},
      {"no phenotype column can be the trait by default",
       "ID,sex,m1,m2\n,,1,1\n,,0,10\n1,f,A,H\n2,m,H,H\n3,f,A,A\n",
       {},
       ", line 1: no phenotype column can be the trait by default: ID is named as an identifier; sex is not "
       "numeric ('f' on line 4); name the trait to analyse with --trait NAME"},
      {"a chromosome name holding a tab",
       HEADER + ",,1,1,\"2\tq\",2\n,,0,10.5,0,20\n" + ROWS,
       {},
       ", line 2, column 5: the chromosome name holds a tab or a line end, which the folder's manifest analysis.tsv "
       "cannot hold; rename it in the file"},
      {"a trait name holding a line end",
       "\"b\np\",sex,m1,m2,m3,m4\n" + MAP + ROWS,
       {},
       ", line 1, column 1: the phenotype name holds a tab or a line end"},
      {"unknown trait",
       HEADER + MAP + ROWS,
       {"--trait", "wt"},
       ", line 1: 'wt' is no phenotype; the phenotypes are: bp, sex"},
      {"marker as trait", HEADER + MAP + ROWS, {"--trait", "m1"}, ", line 1: 'm1' is a marker, not a phenotype"},
      {"unknown chromosome",
       HEADER + MAP + ROWS,
       {"--chr", "1,X"},
       ", line 2: no chromosome 'X'; the chromosomes are: 1, 2"},
      {"10000 markers",
       Generated(10000, 3),
       {},
       ", line 2, column 10001 (marker m10000): marker 10000 of the chosen chromosomes; the program takes at most "
       "9999 markers (the data file declares its counts in four columns) and these chromosomes have 10000 (1: "
       "60, 2: 9940)"},
      {"10000 individuals",
       Generated(4, 10000),
       {},
       ", line 10003: individual 10000 is one too many: the program takes at most 9999 individuals with a value "
       "of the trait (bp; the data file declares its counts in four columns)"},
  };
  return cases;
}

TEST(BadInput, EachIsRefusedWithItsPlaceAndNothingIsWritten) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.Write("cross.csv", c.csv);
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Imported run = RunImportIn(box, args);
    EXPECT_EQ(run.status, 1);
    const std::string prefix = "lodscan-import: " + box.dir() + "/cross.csv";
    // rfind at 0 checks that standard error begins with the path and message; text after the
    // message is not checked.
    EXPECT_EQ(run.err.rfind(prefix + c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    // Only the CSV remains, so no folder or file was left from the refused import.
    EXPECT_EQ(Entries(box), std::vector<std::string>{"cross.csv"});
  }
}

// The limits themselves pass: 9999 markers, and 9999 individuals.
TEST(BadInput, LimitsThemselvesPass) {
  // 9999 is the largest count the data file's four-column fields can declare, and it must pass for
  // markers and for individuals.
  for (const auto& [markers, individuals] : {std::pair{9999, 3}, std::pair{4, 9999}}) {
    Sandbox box;
    box.Write("cross.csv", Generated(markers, individuals));
    const Imported run = RunImportIn(box, {"@/cross.csv"});
    EXPECT_EQ(run.status, 0) << markers << " x " << individuals << ": " << run.err;
  }
}

// A file of a few hundred megabytes is refused where it passes the size limit, long
// before its end; the limit is made small here.
TEST(BadInput, FileBeyondTheSizeLimit) {
  Sandbox box;
  box.Write("cross.csv", HEADER + MAP + ROWS);
  ImportOptions options;
  options.csv = box.dir() + "/cross.csv";
  options.maxBytes = HEADER.size() + MAP.size() + 7;  // ends inside column 3 of line 4
  std::ostringstream out, err;
  EXPECT_EQ(RunImport(options, out, err), 1);
  EXPECT_EQ(err.str().rfind("lodscan-import: " + options.csv + ", line 4, column 3: the file goes on beyond", 0), 0u)
      << err.str();
  EXPECT_EQ(Entries(box), std::vector<std::string>{"cross.csv"});
}

TEST(BadInput, ExistingFolderIsLeftAlone) {
  Sandbox box;
  box.Write("cross.csv", HEADER + MAP + ROWS);
  box.Write("cross", "not a folder");
  const Imported run = RunImportIn(box, {"@/cross.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "lodscan-import: " + box.dir() +
                         "/cross: already exists; nothing is replaced: name another folder with -o, or remove it\n");
  // A plain file in the folder's place counts as existing, and its contents are left as they were.
  EXPECT_EQ(box.Read("cross"), "not a folder");
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"cross", "cross.csv"}));
}

TEST(BadInput, FoldersThatCannotBeUsed) {
  Sandbox box;
  box.Write("cross.csv", HEADER + MAP + ROWS);
  // A folder named like a CSV file, so that opening it as the input fails.
  std::filesystem::create_directory(box.dir() + "/data.csv");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"@/data.csv", "-o", "@/x"}, "/data.csv: is a folder, not a CSV file"},
      {{"@/missing.csv"}, "/missing.csv: cannot open: No such file or directory"},
      {{"@/cross.csv", "-o", "@/no/x"}, "/no/x: cannot be made: there is no folder " + box.dir() + "/no"},
  };
  for (const auto& c : cases) {
    const Imported run = RunImportIn(box, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lodscan-import: " + box.dir() + c.message + "\n");
  }
  // None of the three refusals made a file or folder.
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"cross.csv", "data.csv"}));
}

// "P1,P2,...,Pn".
std::string Names(const std::string& prefix, int n) {
  // Builds lists just past a limit: 10000 trait names where a data file holds 9999, 22 covariates
  // where 21 are taken.
  std::string names;
  for (int k = 1; k <= n; ++k) names += (k > 1 ? "," : "") + prefix + std::to_string(k);
  return names;
}

TEST(BadInput, CommandLinesThatCannotBeFollowed) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no CSV file named"},
      {{"a.csv", "b.csv"}, "one CSV file only: 'a.csv' and 'b.csv'"},
      {{"a.csv", "--map", "x"}, "The following argument was not expected: --map"},
      {{"a.csv", "--trait"}, "--trait: 1 required TEXT missing"},
      {{"a.csv", "--trait="}, "--trait: 1 required TEXT missing"},
      {{"a.csv", "-o", "x", "-o", "y"}, "-o: At Most 1 required but received 2"},
      {{"a.csv", "--genotypes", "A"}, "--genotypes takes two different codes"},
      {{"a.csv", "--genotypes", "A,A"}, "--genotypes takes two different codes"},
      {{"a.csv", "--transform", "box"}, "--transform: box not in {none,fixed,log,rank}"},
      {{"a.csv", "--trait", "a,b", "--transform", "fixed"},
       "several traits with --transform fixed: the program's transformation gives each trait its own mean and "
       "variance, so that one parameter file's start values and bounds cannot serve them all"},
      {{"a.csv", "--trait", "a,b,a"}, "--trait names 'a' twice"},
      {{"a.csv", "--trait", Names("t", 10000)}, "--trait names 10000 traits; a data file holds at most 9999"},
      {{"a.csv", "--covariate", "sex,age,sex"}, "--covariate names 'sex' twice"},
      {{"a.csv", "--covariate", Names("c", 22)}, "--covariate names 22 covariates; at most 21"},
      {{"a.csv", "--trait", "bp,sex", "--covariate", "sex"},
       "'sex' is named as a trait (--trait) and as a covariate (--covariate)"},
      {{"a.csv", "--covariate", "sex,,age"}, "--covariate: an empty name in the list 'sex,,age'"},
      {{"a.csv", "--cross", "f2"}, "--cross f2: a cross of more than two genotypes; lodscan's model has two"},
      {{"a.csv", "--cross", "ril"}, "--cross takes bc, dh, riself or risib: 'ril'"},
      {{"a.csv", "--chr", "1,,2"}, "--chr: an empty name in the list '1,,2'"},
      {{"a.csv", "--genotypes", "A,H", "--na", "A,-"}, "'A' is a genotype code and a missing code at once"},
      {{"a.csv", "--genotypes", "A\tx,H"}, "--genotypes: a code holds a tab or a line end"},
      {{"a\tb.csv"}, "the CSV's name holds a tab or a line end, which the folder's manifest cannot hold"},
      {{"a.csv", "--near", "-0.5"}, "--near takes a distance in cM, 0 or more, as 0.01: '-0.5'"},
      {{"a.csv", "--near", "nan"}, "--near takes a distance in cM, 0 or more"},
      {{"a.csv", "--near", "0,01"}, "--near takes a distance in cM, 0 or more"},
      {{"a.csv", "--colocated", "drop"}, "--colocated: drop not in {warn,merge,best}"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    // Status 2 marks each as a command-line fault, not an input fault, which gives 1.
    EXPECT_EQ(RunImport(c.args, out, err), 2);
    EXPECT_EQ(err.str().rfind("lodscan-import: " + c.message, 0), 0u) << err.str();
    // Each message is followed by a line pointing to the command's help.
    EXPECT_NE(err.str().find("\nTry 'lodscan-import --help'.\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace lodscan::import::test

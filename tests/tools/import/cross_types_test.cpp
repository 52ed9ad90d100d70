// --cross: the population in the manifest and the summary; intercrosses forced through two genotypes are warned of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Genotypes coded by parent, as inbred lines and doubled haploids are.
const std::string BY_PARENT =
    "bp,m1,m2,m3\n,1,1,2\n,0,10,0\n"
    "10.5,A,B,A\n11,B,B,-\n9.75,A,A,B\n12.1,B,A,B\n";

// Builds a three-marker cross in the layout of BY_PARENT from three codes. a and b fill most
// calls, and c fills the second marker of the third individual and the first marker of the fourth.
std::string CrossWith(const std::string& a, const std::string& b, const std::string& c) {
  return "bp,m1,m2,m3\n,1,1,2\n,0,10,0\n10.5," + a + "," + b + "," + a + "\n11," + b + "," + b + ",-\n9.75," + a +
         "," + c + "," + b + "\n12.1," + c + "," + a + "," + b + "\n";
}

// Every --cross word must be recorded in the manifest and named in the summary, while the data,
// parameter and marker files stay those of a plain import.
TEST(CrossTypes, TheCrossIsRecordedAndNamed) {
  const struct {
    std::vector<std::string> args;
    const char* word;
    const char* summary;
    bool codesWarned;  // A and B read as 1 and 3, with the hint to --cross
  } cases[] = {
      {{}, "bc", "  cross: bc, backcross (--cross dh, riself or risib for another)\n", true},
      {{"--cross", "bc"}, "bc", "  cross: bc, backcross (--cross dh, riself or risib for another)\n", true},
      {{"--cross", "dh"}, "dh", "  cross: dh, doubled haploids (--cross)\n", false},
      {{"--cross", "RISELF"}, "riself", "  cross: riself, recombinant inbred lines by selfing (--cross)\n", false},
      {{"--cross", "risib"}, "risib", "  cross: risib, recombinant inbred lines by sib mating (--cross)\n", false},
  };
  // A plain import with no options gives the files that each case is compared with, byte for byte.
  Sandbox reference;
  reference.Write("cross.csv", BY_PARENT);
  ASSERT_EQ(RunImportIn(reference, {"@/cross.csv"}).status, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Sandbox box;
    box.Write("cross.csv", BY_PARENT);
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Imported run = RunImportIn(box, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // RISELF is recorded as riself, so the word is read without regard to case.
    EXPECT_EQ(ManifestValues(ReadManifest(box, "cross"), "cross"), std::vector<std::string>{c.word});
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    const std::string warned = "warning: genotype codes A and B read as genotypes 1 and 3 (--genotypes A,B); for "
                               "doubled haploids or inbred lines, give --cross dh, riself or risib\n";
    // Only a backcross, given or by default, warns that the parental codes A and B were read as
    // genotypes 1 and 3.
    EXPECT_EQ(run.out.find(warned) != std::string::npos, c.codesWarned) << run.out;
    for (const char* file : {"cross.dat", "cross.prm", "lodscan.par", "markers.tsv"})
      EXPECT_EQ(box.Read(std::string("cross/") + file), reference.Read(std::string("cross/") + file)) << file;
  }
}

TEST(CrossTypes, AHeterozygotesCodeInInbredLinesIsWarnedOf) {
  Sandbox box;
  box.Write("cross.csv", CrossWith("A", "H", "A"));
  const Imported run = RunImportIn(box, {"@/cross.csv", "--cross", "riself"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  warning: genotype H, a heterozygote's code, is read as a genotype of recombinant inbred "
                         "lines by selfing (--cross riself), which have none: check --cross and --genotypes\n"),
            std::string::npos)
      << run.out;
}

// Each case holds a third code. When --na reads it as missing, the same warning goes to both
// streams; a file without one raises no warning; when it is left as a genotype, the import is
// refused.
TEST(CrossTypes, AnIntercrossForcedThroughTwoGenotypesIsWarnedOf) {
  const struct {
    std::string csv;
    std::vector<std::string> args;
    std::string warning;  // empty: none; "refused": the import is refused
  } cases[] = {
      {CrossWith("A", "B", "H"), {"--na", "H,-"},
       "H is read as missing (--na): this is an analysis of two genotypes (A and B)"},
      {CrossWith("A", "H", "B"), {"--genotypes", "A,H", "--na", "B,-"},
       "B is read as missing (--na): this is an analysis of two genotypes (A and H)"},
      {CrossWith("AA", "BB", "AB"), {"--genotypes", "AA,BB", "--na", "AB,-"},
       "AB is read as missing (--na): this is an analysis of two genotypes (AA and BB)"},
      {CrossWith("A", "H", "-"), {}, ""},
      {CrossWith("A", "H", "B"), {}, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    Sandbox box;
    box.Write("cross.csv", c.csv);
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Imported run = RunImportIn(box, args);
    // With a third genotype and no --na to make it missing, the import exits 1 with a message
    // about the model's two genotypes.
    if (c.warning == "refused") {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("The program's model has two genotypes"), std::string::npos) << run.err;
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    // A,H with only - as the third code holds no third genotype, so standard error stays empty and
    // the word intercross never appears.
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out.find("intercross"), std::string::npos) << run.out;
      continue;
    }
    // The same sentence goes to standard error, after the program's warning prefix, and into the
    // summary on standard output.
    const std::string said = "the three genotypes of an intercross; " + c.warning + ", not an intercross analysis\n";
    EXPECT_NE(run.err.find("lodscan-import: warning: the file holds "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace lodscan::import::test

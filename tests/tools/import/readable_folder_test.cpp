// Every folder the import writes is one lodscan reads and runs; codes, chromosome X, markers at one position and the marker table.
#include <gtest/gtest.h>

#include <string>

#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// Eight individuals at four markers on two chromosomes; the trait and the map vary.
std::string Cross(const std::string& positions, const std::string (&trait)[8]) {
  // Row i holds the A/H calls of individual i at m1 to m4; the trait value is put before them, so
  // row i reads trait[i] then these four calls.
  const char* calls[8] = {"A,H,A,A", "H,H,H,A", "A,A,H,H", "H,A,A,H", "A,H,H,H", "H,H,A,A", "A,A,A,H", "H,A,H,A"};
  // Names row, chromosome row (m1 and m2 on 1, m3 and m4 on 2), then the positions row; the
  // leading comma leaves the trait column blank in both map rows, e.g. positions "0,10,0,20" gives
  // ",0,10,0,20".
  std::string csv = "y,m1,m2,m3,m4\n,1,1,2,2\n," + positions + "\n";
  for (int i = 0; i < 8; ++i) csv += trait[i] + "," + calls[i] + "\n";
  return csv;
}

TEST(ReadableFolder, EveryCaseImportsAndRunsWithoutAMessage) {
  const struct {
    const char* name;
    std::string positions;
    std::string trait[8];
  } cases[] = {
      {"whole-number map from 0", "0,10,0,20", {"10.5", "11.2", "12.0", "9.8", "10.1", "11.7", "12.3", "10.9"}},
      {"zero positions only", "0,0,0,0", {"10.5", "11.2", "12.0", "9.8", "10.1", "11.7", "12.3", "10.9"}},
      {"0/1 trait", "0,12.5,0,20", {"0", "1", "1", "0", "0", "1", "1", "0"}},
      {"count trait", "0,12.5,0,20", {"0", "3", "7", "2", "0", "12", "5", "1"}},
      {"trailing zeros", "0.0,10.50,0.00,20.000", {"10.50", "11.20", "12.00", "9.80", "10.10", "11.70", "12.30", "10.90"}},
      {"exponents", "0e0,1.25e1,0,2E1", {"1.05e1", "11.2", "1.2E1", "9.8", "10.1", "11.7", "12.3", "10.9"}},
  };
  for (const auto& c : cases) {
    // Each map and trait case is imported under both transforms, twelve imports and runs in all.
    for (const char* transform : {"none", "fixed"}) {
      SCOPED_TRACE(std::string(c.name) + ", --transform " + transform);
      // A fresh sandbox per pair keeps one import's folder from being read by the next run.
      Sandbox box;
      box.Write("cross.csv", Cross(c.positions, c.trait));
      const Imported imported = RunImportIn(box, {"@/cross.csv", "--transform", transform});
      ASSERT_EQ(imported.status, 0) << imported.err;
      // Answers to the program's prompts: a 5 cM step and no permutations.
      const ProgramRun run = RunProgramIn(box, "cross", "5\n0\n");
      EXPECT_EQ(run.status, 0) << run.out;
      for (const char* message : {"run-time error", "Stop", "warning"})
        EXPECT_EQ(run.out.find(message), std::string::npos) << run.out;
      // The result file only gets its MAX.LOD= line when the scan reaches its end.
      EXPECT_NE(box.Read("cross/cross.res").find("MAX.LOD="), std::string::npos);
    }
  }
}

TEST(ReadableFolder, CodesChromosomeXMarkersAtOnePositionAndTheMarkerTable) {
  Sandbox box;
  // Codes BB/BA rather than A/H, a marker on chromosome X, a2 and a3 both at 5 cM, and one missing
  // call "-" in x1.
  box.Write("cross.csv",
            "y,a1,a2,a3,x1,b1\n"
            ",1,1,1,X,2\n"
            ",0,5,5,10,3.25\n"
            "1.5,BB,BA,BB,BB,BA\n"
            "2.5,BA,BA,BB,BA,BB\n"
            "1.0,BB,BB,BA,-,BB\n"
            "3.0,BA,BA,BA,BB,BA\n");
  const Imported run = RunImportIn(box, {"@/cross.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The disagreement count traces the rows: a2/a3 are BA/BB, BA/BB, BB/BA and BA/BA, so three
  // individuals differ.
  for (const char* said :
       {"warning: chromosome X (1 marker) left out: the X chromosome of a backcross needs a sex-aware model",
        "warning: genotype codes BB and BA read as genotypes 1 and 3 (--genotypes BB,BA)",
        "warning: markers a2 and a3 of chromosome 1, 0 cM apart, disagree in 3 individuals\n"}) {
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  }
  // x1 is dropped, so b1 takes index 4 straight after a3.
  EXPECT_EQ(box.Read("cross/markers.tsv"),
            "name\tchromosome\tposition\tgroup\tindex\n"
            "a1\t1\t0\t1\t1\n"
            "a2\t1\t5\t1\t2\n"
            "a3\t1\t5\t1\t3\n"
            "b1\t2\t3.25\t2\t4\n");
  const std::string data = box.Read("cross/cross.dat");
  EXPECT_EQ(data.rfind("Imported from cross.csv: trait y; as measured", 0), 0u) << data;
  EXPECT_NE(data.find("\n  1  1  1  2\n"), std::string::npos) << data;
}

}  // namespace
}  // namespace lodscan::import::test

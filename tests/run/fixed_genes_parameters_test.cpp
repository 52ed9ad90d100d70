// The parameters of the scanning gene, a parameter table put back after a fit, and the run record's name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/gene_parameters.h"
#include "run/run_record_file.h"

namespace lodscan {
namespace {

// The scanning gene takes the slots after the fixed genes: its effects there and every
// interaction with one of its slots.
TEST(GeneParameters, ScanningGeneByNumberOfFixedGenes) {
  EXPECT_EQ(ScanningGeneParameters(0), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ScanningGeneParameters(1), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ScanningGeneParameters(2), (std::vector<int32_t>{4, 6, 7, 8}));
}

TEST(GeneParameters, SavedTableIsPutBack) {
  const auto in = std::make_unique<RunInputs>();
  in->NPAR = 9;
  for (int32_t h = 1; h <= 9; ++h) {
    in->LINK[h] = h == 5 ? -4 : h;
    in->FREE[h] = h % 2;
    in->X[h] = 0.5 * h;
    in->XSAVE[h] = 0.25 * h;
  }
  NormaliseTies(*in);
  const RunInputs before = *in;
  {
    const SavedParameterTable saved(*in);
    for (int32_t h = 2; h <= 8; ++h) HoldParameter(*in, h, 0.0);
    NormaliseTies(*in);
    EXPECT_EQ(in->LINK[5], 5);
    EXPECT_EQ(in->FREE[3], 0);
    EXPECT_EQ(in->XSAVE[7], 0.0);
  }
  for (int32_t h = 1; h <= 9; ++h) {
    EXPECT_EQ(in->LINK[h], before.LINK[h]) << h;
    EXPECT_EQ(in->FREE[h], before.FREE[h]) << h;
    EXPECT_EQ(in->FREEFIT[h], before.FREEFIT[h]) << h;
    EXPECT_EQ(in->X[h], before.X[h]) << h;
    EXPECT_EQ(in->XSAVE[h], before.XSAVE[h]) << h;
  }
  EXPECT_EQ(in->NFREE_FILE, before.NFREE_FILE);
  EXPECT_EQ(in->NFREE_TIED, before.NFREE_TIED);
}

TEST(RunRecordName, ResultNameWithoutItsExtension) {
  const struct {
    std::string result, record;
  } cases[] = {
      {"hyper.res", "hyper.run.tsv"}, {"out/x.res", "out/x.run.tsv"},   {"x", "x.run.tsv"},
      {"a.b.res", "a.b.run.tsv"},     {".hidden", ".hidden.run.tsv"}, {"dir.d/x", "dir.d/x.run.tsv"},
      {"x.run.tsv", "x.run.run.tsv"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunRecordName(c.result), c.record) << c.result;
}

}  // namespace
}  // namespace lodscan

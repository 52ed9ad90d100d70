// The columns the fits read: the trait and, after it, the covariates of the same saved rows.
#include "permute/trait_column.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace lodscan {
namespace {

// Seven individuals, trait column 1 = i, covariates in columns 2 and 3 = 100 i and 1000 i:
// every individual of a permutation gets the covariates of the row whose trait it gets.
TEST(TraitColumn, PermutationsMoveTheCovariatesWithTheTrait) {
  RunInputs in;
  const int32_t n = 7;
  SizeTables(in, n, 3, 1);
  in.NIND = n;
  in.NTRAIT = 3;
  in.ITRAIT = 1;
  in.NCOVAR = 2;
  in.COVCOL[1] = 2;
  in.COVCOL[2] = 3;
  for (int32_t i = 1; i <= n; ++i) {
    in.Y[i][1] = i;
    in.Y[i][2] = 100.0 * i;
    in.Y[i][3] = 1000.0 * i;
  }
  const std::size_t stride = n + 1;
  const auto real = RealTrait(in);
  PermutationColumns columns(in, 1);
  for (int64_t p = 0; p <= 9; ++p) {
    SCOPED_TRACE(p);
    const auto column = p == 0 ? real : columns.Column(p);
    ASSERT_EQ(column->TRAIT.size(), 3 * stride);
    bool moved = p == 0;
    for (int32_t i = 1; i <= n; ++i) {
      const double row = column->TRAIT[i];
      if (p == 0) {
        EXPECT_EQ(row, i);
      }
      moved = moved || row != i;
      EXPECT_EQ(column->TRAIT[stride + i], 100.0 * row) << i;
      EXPECT_EQ(column->TRAIT[2 * stride + i], 1000.0 * row) << i;
    }
    EXPECT_TRUE(moved) << "a permutation moves some rows";
  }
}

}  // namespace
}  // namespace lodscan

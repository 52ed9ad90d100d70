// The floating-point environment that the likelihood's bounds assume.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "model/floating_point_check.h"

namespace lodscan {
namespace {

TEST(FloatingPointCheck, OnlyRoundToNearestPasses) {
  EXPECT_EQ(FloatingPointProblem(), nullptr);
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    const char* problem = FloatingPointProblem();
    std::fesetround(FE_TONEAREST);
    ASSERT_NE(problem, nullptr) << mode;
    EXPECT_NE(std::string(problem).find("round-to-nearest"), std::string::npos);
  }
}

// The build keeps fused multiply-add off (-ffp-contract=off): a * b + c rounds the product
// before the sum. With a = b = 1 + 2^-30 and c = -(1 + 2^-29), the product's 2^-60 is lost
// in its rounding, so the sum is exactly 0; a fused operation would give 2^-60.
TEST(FloatingPointCheck, ProductsAreRoundedBeforeTheSum) {
  volatile double a = 1.0 + 0x1p-30, b = 1.0 + 0x1p-30, c = -(1.0 + 0x1p-29);
  const double x = a, y = b, z = c;
  EXPECT_EQ(x * y + z, 0.0);
}

}  // namespace
}  // namespace lodscan

// Parameter ties, the bounds of free parameters and the coefficient copy.
#include <gtest/gtest.h>

#include "model/likelihood.h"
#include "map_setup.h"

namespace lodscan {
namespace {

class ParameterMap : public ::testing::Test, public test::ModelWorld {
 protected:
  double Map() {
    Prepare();
    return MapParameters(in, fit, X);
  }
  void SetUp() override {
    for (int h = 1; h <= 10; ++h) SetParameter(h, h, 1, 0.1 * h, -5.0, 5.0);
  }
};

TEST_F(ParameterMap, TiesTakeTheTargetValueOfTheMoment) {
  in.LINK[2] = -3;  // minus parameter 3
  in.LINK[5] = 10;  // a later parameter: its value before its own tie
  in.LINK[10] = 1;
  in.LINK[6] = 2;   // an earlier parameter: its value after its own tie
  in.LINK[4] = -4;  // no tie, rewritten
  EXPECT_EQ(Map(), 1.0);
  EXPECT_EQ(X[2], -0.30000000000000004);
  EXPECT_EQ(X[5], 1.0);
  EXPECT_EQ(X[10], 0.1);
  EXPECT_EQ(X[6], -0.30000000000000004);
  EXPECT_EQ(in.LINK[4], 4);
  EXPECT_EQ(X[4], 0.4);
  for (int h : {2, 5, 6, 10}) EXPECT_EQ(in.FREEFIT[h], 0) << h;
  for (int h : {1, 3, 4, 7, 8, 9}) EXPECT_EQ(in.FREEFIT[h], 1) << h;
}

TEST_F(ParameterMap, TieOverridesWhatTheFileGaveAndHoldsAtEveryCall) {
  in.LINK[2] = -3;
  X[2] = 4.0;
  Map();
  X[3] = 0.7;  // the search moves the target
  Map();
  EXPECT_EQ(X[2], -0.7);
  EXPECT_EQ(fit.work.COEF[2], -0.7);
}

TEST_F(ParameterMap, FreeParametersMustLieStrictlyInsideTheirBounds) {
  const struct {
    const char* what;
    int free;
    double x;
    double expected;
  } cases[] = {
      {"free, on the lower bound", 1, -5.0, MAP_INFEASIBLE},
      {"free, on the upper bound", 1, 5.0, MAP_INFEASIBLE},
      {"free, outside", 1, 7.0, MAP_INFEASIBLE},
      {"free, just inside", 1, 4.999999, 1.0},
      {"held, outside", 0, 7.0, 1.0},
      {"free flag of 2, on the bound", 2, 5.0, MAP_INFEASIBLE},
  };
  for (const auto& c : cases) {
    in.FREE[3] = c.free;
    X[3] = c.x;
    EXPECT_EQ(Map(), c.expected) << c.what;
  }
}

TEST_F(ParameterMap, TiedParameterIsNotTestedAgainstItsBounds) {
  in.LINK[2] = 3;
  in.GR[2] = 0.1;  // X(3) = 0.3 lies beyond it
  EXPECT_EQ(Map(), 1.0);
}

TEST_F(ParameterMap, InfeasibleVectorKeepsTheFormerCoefficientsAndItsTies) {
  Map();
  in.LINK[7] = -1;
  X[1] = 0.5;
  X[8] = 9.0;  // free, beyond its bound
  EXPECT_EQ(Map(), MAP_INFEASIBLE);
  EXPECT_EQ(X[7], -0.5);
  EXPECT_EQ(fit.work.COEF[1], 0.1);
  EXPECT_EQ(fit.work.COEF[7], 0.7000000000000001);
}

TEST_F(ParameterMap, CoefficientsAreTheFirstEightValuesWhateverTheCount) {
  in.NPAR = 4;
  in.FREE[6] = 1;
  X[6] = 99.0;  // beyond the count: not tested, but copied
  EXPECT_EQ(Map(), 1.0);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(fit.work.COEF[k], X[k]) << k;
}

TEST_F(ParameterMap, TieEntryNamingNoParameterTiesNothing) {
  in.LINK[3] = 0;
  in.LINK[4] = 11;
  in.LINK[5] = -12;
  EXPECT_EQ(Map(), 1.0);
  for (int h : {3, 4, 5}) {
    EXPECT_EQ(in.FREEFIT[h], 1) << h;
    EXPECT_EQ(X[h], 0.1 * h) << h;
  }
}

}  // namespace
}  // namespace lodscan

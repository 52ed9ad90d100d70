// Parameter ties, the bounds of free parameters and the coefficient copy.
#include <gtest/gtest.h>

#include "model/likelihood.h"
#include "model/model_tables.h"
#include "parameter_setup.h"
#include "run/run_state.h"

namespace lodscan {
namespace {

using test::SetParameter;

class ParameterMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunState();
    ResetModelTables();
    for (int h = 1; h <= 10; ++h) SetParameter(h, h, 1, 0.1 * h, -5.0, 5.0);
  }
};

TEST_F(ParameterMap, TiesTakeTheTargetValueOfTheMoment) {
  RS.LINK[2] = -3;  // minus parameter 3
  RS.LINK[5] = 10;  // a later parameter: its value before its own tie
  RS.LINK[10] = 1;
  RS.LINK[6] = 2;   // an earlier parameter: its value after its own tie
  RS.LINK[4] = -4;  // no tie, rewritten
  EXPECT_EQ(MapParameters(), 1.0);
  EXPECT_EQ(RS.X[2], -0.30000000000000004);
  EXPECT_EQ(RS.X[5], 1.0);
  EXPECT_EQ(RS.X[10], 0.1);
  EXPECT_EQ(RS.X[6], -0.30000000000000004);
  EXPECT_EQ(RS.LINK[4], 4);
  EXPECT_EQ(RS.X[4], 0.4);
  for (int h : {2, 5, 6, 10}) EXPECT_EQ(RS.FREE[h], 0) << h;
  for (int h : {1, 3, 4, 7, 8, 9}) EXPECT_EQ(RS.FREE[h], 1) << h;
}

TEST_F(ParameterMap, TieOverridesWhatTheFileGaveAndHoldsAtEveryCall) {
  RS.LINK[2] = -3;
  RS.X[2] = 4.0;
  MapParameters();
  RS.X[3] = 0.7;  // the search moves the target
  MapParameters();
  EXPECT_EQ(RS.X[2], -0.7);
  EXPECT_EQ(MT.COEF[2], -0.7);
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
    RS.FREE[3] = c.free;
    RS.X[3] = c.x;
    EXPECT_EQ(MapParameters(), c.expected) << c.what;
  }
}

TEST_F(ParameterMap, TiedParameterIsNotTestedAgainstItsBounds) {
  RS.LINK[2] = 3;
  RS.GR[2] = 0.1;  // X(3) = 0.3 lies beyond it
  EXPECT_EQ(MapParameters(), 1.0);
}

TEST_F(ParameterMap, InfeasibleVectorKeepsTheFormerCoefficientsAndItsTies) {
  MapParameters();
  RS.LINK[7] = -1;
  RS.X[1] = 0.5;
  RS.X[8] = 9.0;  // free, beyond its bound
  EXPECT_EQ(MapParameters(), MAP_INFEASIBLE);
  EXPECT_EQ(RS.X[7], -0.5);
  EXPECT_EQ(MT.COEF[1], 0.1);
  EXPECT_EQ(MT.COEF[7], 0.7000000000000001);
}

TEST_F(ParameterMap, CoefficientsAreTheFirstEightValuesWhateverTheCount) {
  RS.NPAR = 4;
  RS.FREE[6] = 1;
  RS.X[6] = 99.0;  // beyond the count: not tested, but copied
  EXPECT_EQ(MapParameters(), 1.0);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(MT.COEF[k], RS.X[k]) << k;
}

TEST_F(ParameterMap, TieEntryNamingNoParameterTiesNothing) {
  RS.LINK[3] = 0;
  RS.LINK[4] = 11;
  RS.LINK[5] = -12;
  EXPECT_EQ(MapParameters(), 1.0);
  for (int h : {3, 4, 5}) {
    EXPECT_EQ(RS.FREE[h], 1) << h;
    EXPECT_EQ(RS.X[h], 0.1 * h) << h;
  }
}

}  // namespace
}  // namespace lodscan

// The pattern search on small objectives that force each of its paths.
#include "optimize/maximize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/limits.h"

namespace lodscan {
namespace {

constexpr double INFEASIBLE = -99999998430674944.0;
constexpr double BMARGIN = 9.99999983775159E-18;

// The problem being searched: the point, and the count, free flags and bounds of the table.
struct Problem {
  ParameterPoint point;
  int32_t NPAR;
  int32_t FREE[IMAX_PARAMETERS + 1];
  double GL[IMAX_PARAMETERS + 1];
  double GR[IMAX_PARAMETERS + 1];
};
Problem prob;
SearchEnd lastEnd;

// What the objectives saw: X(1) at every evaluation.
std::vector<double> seen;

// Scripted values, returned in order; the last one repeats.
std::vector<double> script;

void Scripted(double& value) {
  seen.push_back(prob.point.X[1]);
  value = script[seen.size() <= script.size() ? seen.size() - 1 : script.size() - 1];
}

void Constant(double& value) {
  seen.push_back(prob.point.X[1]);
  value = -3.0;
}

void Parabola(double& value) {
  seen.push_back(prob.point.X[1]);
  value = -(prob.point.X[1] - 2.0) * (prob.point.X[1] - 2.0);
}

// Concave with coupled terms; maximum at (1.3, -0.7, 0.2).
void Bowl(double& value) {
  seen.push_back(prob.point.X[1]);
  const double a = prob.point.X[1] - 1.3, b = prob.point.X[2] + 0.7, c = prob.point.X[3] - 0.2;
  value = -(a * a + 2.0 * b * b + a * b + 0.5 * c * c);
}

// Grows toward the upper bound 0.5 and is infeasible on and beyond it.
void Ramp(double& value) {
  seen.push_back(prob.point.X[1]);
  value = prob.point.X[1] < prob.GR[1] ? prob.point.X[1] : INFEASIBLE;
}

// Gains less than 1.0E-10 over a whole cycle.
void Shallow(double& value) {
  seen.push_back(prob.point.X[1]);
  value = 1e-11 * prob.point.X[1];
}

// Climbs for ever toward minus infinity.
void Downhill(double& value) {
  seen.push_back(prob.point.X[1]);
  value = -prob.point.X[1];
}

class Maximizer : public ::testing::Test {
 protected:
  void SetUp() override {
    prob = Problem{};
    seen.clear();
    script.clear();
  }
  static void Free(int h, double x, double step, int free = 1) {
    prob.point.X[h] = x;
    prob.point.STEP[h] = step;
    prob.FREE[h] = free;
    prob.GL[h] = -10.0;
    prob.GR[h] = 10.0;
    if (h > prob.NPAR) prob.NPAR = h;
  }
  // Searches with the objective; the count of free flags is taken at entry.
  static void Run(void (*f)(double&)) {
    int64_t nfree = 0;
    for (int h = 1; h <= prob.NPAR && h <= IMAX_PARAMETERS; ++h) nfree += prob.FREE[h];
    const SearchSpace space{prob.NPAR, prob.FREE, prob.GL, prob.GR, nfree};
    const SearchResult result = Maximize(
        SearchSettings{}, space, prob.point,
        [f](ParameterPoint&) {
          double value = 0.0;
          f(value);
          return JudgedValue{value, 0.0};
        },
        [](const double*) {
          ADD_FAILURE() << "an exact value was asked for although every value is exact";
          return 0.0;
        });
    prob.NPAR = result.NPAR;
    lastEnd = result.end;
  }
};

TEST_F(Maximizer, CountsOutsideTheTableReturnAtOnce) {
  const struct {
    int32_t npar;
    int32_t after;
  } cases[] = {{0, 0}, {-3, -3}, {31, -31}};
  for (const auto& c : cases) {
    Free(1, 0.5, 0.1);
    prob.NPAR = c.npar;
    Run(Constant);
    EXPECT_EQ(prob.NPAR, c.after) << c.npar;
    EXPECT_TRUE(seen.empty()) << c.npar;
    EXPECT_EQ(prob.point.X[1], 0.5);
    EXPECT_EQ(prob.point.STEP[1], 0.1);
    EXPECT_EQ(prob.point.ITER, 0);
  }
}

TEST_F(Maximizer, InfeasibleStartSetsTheCountToZero) {
  for (double start : {INFEASIBLE, -1e18, std::nan("")}) {
    SetUp();
    Free(1, 0.5, 0.1);
    script = {start};
    Run(Scripted);
    EXPECT_EQ(prob.NPAR, 0) << start;
    EXPECT_EQ(seen.size(), 1u) << start;
    EXPECT_EQ(prob.point.STEP[1], 0.1);
    EXPECT_EQ(prob.point.ITER, 0);
  }
  // Just above the threshold the search goes on.
  SetUp();
  Free(1, 0.5, 0.1);
  script = {-99999998430674930.0, INFEASIBLE};
  Run(Scripted);
  EXPECT_EQ(prob.NPAR, 1);
}

TEST_F(Maximizer, NoFreeParameterCostsTwelveEvaluationsAndOneCycle) {
  Free(1, 0.5, 0.1, 0);
  Free(2, 0.7, 0.1, 0);
  prob.point.ITER = 7;
  Run(Constant);
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(prob.point.ITER, 8);
  EXPECT_EQ(prob.point.X[1], 0.5);
  EXPECT_EQ(prob.point.X[2], 0.7);
  EXPECT_EQ(prob.NPAR, 2);
}

TEST_F(Maximizer, ExploresReversesHalvesExtrapolatesAndContracts) {
  Free(1, 0.0, 1.0);
  Run(Parabola);
  const std::vector<double> expected = {
      0.0,                                       // entry
      -1.0, 1.0,                                 // cycle 1: fails, reversed and succeeds
      2.0,                                       // pattern point 2 × 1 - 0: success
      2.75, 1.25,                                // cycle 2: both directions fail
      3.0, 2.5, 2.25, 2.125, 2.0625, 2.03125,    // pattern point and contractions...
      2.015625, 2.0078125, 2.00390625, 2.001953125,
      2.0009765625,                              // ...the tenth contraction is kept
      2.0009765625 - 0.1875,                     // cycle 3: the halved step
  };
  ASSERT_GE(seen.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(seen[k], expected[k]) << "evaluation " << k;
  }
  EXPECT_NEAR(prob.point.X[1], 2.0, 1e-3);
  EXPECT_EQ(prob.NPAR, 1);
}

TEST_F(Maximizer, SmoothConcaveFunctionIsClimbedToItsMaximum) {
  Free(1, 0.0, 0.1);
  Free(2, 0.0, 0.1);
  Free(3, 0.0, 0.1);
  Run(Bowl);
  EXPECT_NEAR(prob.point.X[1], 1.3, 1e-3);
  EXPECT_NEAR(prob.point.X[2], -0.7, 1e-3);
  EXPECT_NEAR(prob.point.X[3], 0.2, 1e-3);
  EXPECT_LE(prob.point.ITER, MAXCYCLE);
}

TEST_F(Maximizer, ParameterWithStepZeroNeverMoves) {
  Free(1, 0.0, 0.0);
  Free(2, 0.0, 0.0);
  Free(3, 0.0, 0.1);
  Run(Bowl);
  EXPECT_EQ(prob.point.X[1], 0.0);
  EXPECT_EQ(prob.point.X[2], 0.0);
  EXPECT_NEAR(prob.point.X[3], 0.2, 1e-3);
  EXPECT_LE(prob.point.ITER, MAXCYCLE);
}

TEST_F(Maximizer, CycleLimitEndsASearchThatNeverConverges) {
  // A FREE flag of 2 weighs 2 in NFREE but 1 in the converged count; the line search
  // never succeeds on a flat objective, so only the cycle limit ends the search.
  const struct {
    int32_t iterIn;
    size_t evaluations;
  } cases[] = {{0, 1 + 501 * 13}, {500, 1 + 13}, {900, 1 + 13}};
  for (const auto& c : cases) {
    SetUp();
    Free(1, 0.5, 0.1, 2);
    prob.point.ITER = c.iterIn;
    Run(Constant);
    EXPECT_EQ(seen.size(), c.evaluations) << c.iterIn;
    EXPECT_EQ(prob.point.ITER, c.iterIn > MAXCYCLE ? c.iterIn + 1 : MAXCYCLE + 1) << c.iterIn;
  }
  // With a FREE flag of 1 the same search converges as its step shrinks.
  SetUp();
  Free(1, 0.5, 0.1, 1);
  Run(Constant);
  EXPECT_LT(prob.point.ITER, 20);
}

TEST_F(Maximizer, CycleGainingTooLittleEndsTheSearch) {
  Free(1, 0.0, -1.0);
  Run(Shallow);
  // Cycle 1 reaches 2; cycle 2 explores to 3.5 and extrapolates to 6, gaining 4e-11.
  EXPECT_EQ(seen, (std::vector<double>{0.0, 1.0, 2.0, 3.5, 6.0}));
  EXPECT_EQ(prob.point.X[1], 6.0);
  EXPECT_EQ(prob.point.STEP[1], -2.25);
  EXPECT_EQ(prob.point.ITER, 2);
}

TEST_F(Maximizer, PatternTargetBeyondABoundIsClampedJustInside) {
  const struct {
    const char* what;
    double gl, gr, x, step, pattern;
  } cases[] = {
      {"lower bound 0", 0.0, 10.0, 0.3, 0.2, BMARGIN},
      {"upper bound 0", -10.0, 0.0, -0.3, -0.2, -BMARGIN},
      {"upper bound 0.5: the margin vanishes", -10.0, 0.5, 0.3, -0.15, 0.5},
      {"inside the bounds: no clamp", -10.0, 10.0, 0.3, 0.2, 2 * (0.3 - 0.2) - 0.3},
  };
  for (const auto& c : cases) {
    SetUp();
    Free(1, c.x, c.step);
    prob.GL[1] = c.gl;
    prob.GR[1] = c.gr;
    script = {0.0, 1.0, 2.0};  // entry, a successful trial, a successful pattern point
    Run(Scripted);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[2], c.pattern) << c.what;
  }
}

TEST_F(Maximizer, InfeasibleTrialsArePulledBackInsideTheBound) {
  Free(1, 0.1, -0.1);
  prob.GR[1] = 0.5;
  Run(Ramp);
  EXPECT_LT(prob.point.X[1], 0.5);
  EXPECT_GT(prob.point.X[1], 0.49);
}

TEST_F(Maximizer, FinishReturnsToTheBaseWhenTheLastValueIsBelowTheRestoreThreshold) {
  // The step is converged (|0.075| <= |999.95 × 1.0E-4|) after a successful trial; the
  // line search fails and its kept point scores at or below -1.0E18.
  const struct {
    double last;
    double x;
  } cases[] = {{-2e18, 999.95}, {-1.5, 999.95 - 0.05 / 1024}};
  for (const auto& c : cases) {
    SetUp();
    Free(1, 1000.0, 0.05);
    prob.GR[1] = 2000.0;
    script = {0.0, 1.0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, c.last};
    Run(Scripted);
    EXPECT_EQ(seen.size(), 13u);
    EXPECT_NEAR(prob.point.X[1], c.x, 1e-9) << c.last;
    EXPECT_EQ(prob.point.ITER, 1);
  }
}

// A search carried beyond the range of 8-byte reals ends as an overflow, not a walk
// through infinities.
TEST_F(Maximizer, SearchBeyondTheRangeOfRealsEndsAsAnOverflow) {
  Free(1, 0.0, 1e300);
  prob.GL[1] = -std::numeric_limits<double>::max();
  prob.GR[1] = std::numeric_limits<double>::max();
  Run(Downhill);
  EXPECT_EQ(lastEnd, SearchEnd::Overflow);
  EXPECT_EQ(prob.NPAR, 1);
  for (double x : seen) EXPECT_TRUE(std::isfinite(x));
}

}  // namespace
}  // namespace lodscan

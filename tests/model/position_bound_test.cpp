// The bound of a scan position against exact values: at the least-squares optimum (where it
// is nearly tight), at random vectors, and at the end of searches.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "map_setup.h"
#include "model/likelihood.h"
#include "model/position_bound.h"
#include "optimize/maximize.h"

namespace lodscan {
namespace {

// One kind of position and trait: individuals, distinct probabilities, the powers the
// coefficients move, the trait's spread and offset.
struct BoundCase {
  const char* what;
  int32_t nind;
  int distinct;
  std::vector<int> degrees;
  double scale;
  double offset;
};

const BoundCase CASES[] = {
    {"a backcross position: mean and one effect", 250, 6, {0, 1}, 1.0, 0.0},
    {"at a marker: two probabilities", 120, 2, {0, 1}, 1.0, 0.2},
    {"all four powers", 300, 9, {0, 1, 2, 3}, 1.0, 0.0},
    {"mean and a pair interaction", 80, 4, {0, 2}, 0.5, -0.3},
    {"a strong effect: residuals small", 200, 5, {0, 1}, 1e-3, 0.0},
    {"traits far from 0", 150, 5, {0, 1}, 1.0, 1e3},
    {"a large cross", 2000, 30, {0, 1}, 1.0, 0.0},
    {"three individuals", 3, 3, {0, 1}, 1.0, 0.0},
};

// The coefficient that carries each power, with its bounds' size.
constexpr int CARRIER[4] = {1, 4, 6, 8};

class PositionBoundTest : public ::testing::Test, public test::ModelWorld {
 protected:
  std::mt19937_64 rng{16};
  BoundColumns columns;
  std::vector<double> probability;  // per individual, 1..n
  double limit = 0.0;               // bounds of every free coefficient: -limit, limit

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }

  void MakeCase(const BoundCase& c) {
    in = RunInputs{};
    Size(c.nind, START_MARK);
    in.NIND = c.nind;
    std::vector<double> values(static_cast<std::size_t>(c.distinct));
    for (double& v : values) v = rng() % 5 == 0 ? std::round(Uniform(0.0, 1.0)) : Uniform(0.0, 1.0);
    if (c.distinct == 2) values = {0.0, 1.0};
    probability.assign(static_cast<std::size_t>(c.nind) + 1, 0.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int i = 1; i <= c.nind; ++i) {
      const double p = values[static_cast<std::size_t>(i % c.distinct)];
      probability[static_cast<std::size_t>(i)] = p;
      for (int s = 1; s <= NSLOT; ++s) fit.PQ[s][i] = p;
      Y[i] = c.offset + c.scale * (normal(rng) + 0.8 * p);
    }
    limit = 10.0 + 2.0 * std::fabs(c.offset);
    columns = BoundColumns{};
    SetPlainModel();
    for (int d : c.degrees) {
      columns.degree[d] = true;
      columns.coefficientBound += limit;
      SetParameter(CARRIER[d], CARRIER[d], 1, 0.0, -limit, limit);
    }
    SetParameter(9, 9, 1, 1.0, 1e-12, 1e6);
    fit.LINKED = 1;
    Prepare();
  }

  double Bound() {
    const PositionGroups pos = GroupsAtPosition(probability.data(), in.NIND, columns);
    TraitSums sums = SumsOfTrait(Y, in.NIND);
    return PositionBound(pos, columns, Y, in.NIND, sums);
  }

  // The least-squares coefficients over the case's powers (normal equations in long
  // double), set into X with the variance at its optimum.
  void SetOptimum(const BoundCase& c) {
    const int k = static_cast<int>(c.degrees.size());
    long double a[4][5] = {};
    for (int i = 1; i <= in.NIND; ++i) {
      long double x[4];
      for (int j = 0; j < k; ++j) x[j] = std::pow(static_cast<long double>(probability[static_cast<std::size_t>(i)]), c.degrees[static_cast<std::size_t>(j)]);
      for (int r = 0; r < k; ++r) {
        for (int s = 0; s < k; ++s) a[r][s] += x[r] * x[s];
        a[r][k] += x[r] * Y[i];
      }
    }
    for (int r = 0; r < k; ++r) {
      for (int s = r + 1; s < k; ++s) {
        const long double f = a[s][r] / a[r][r];
        for (int t = r; t <= k; ++t) a[s][t] -= f * a[r][t];
      }
    }
    long double beta[4];
    for (int r = k - 1; r >= 0; --r) {
      long double v = a[r][k];
      for (int s = r + 1; s < k; ++s) v -= a[r][s] * beta[s];
      beta[r] = v / a[r][r];
    }
    long double ssr = 0.0L;
    for (int i = 1; i <= in.NIND; ++i) {
      long double e = 0.0L;
      for (int j = 0; j < k; ++j) e += beta[j] * std::pow(static_cast<long double>(probability[static_cast<std::size_t>(i)]), c.degrees[static_cast<std::size_t>(j)]);
      ssr += (Y[i] - e) * (Y[i] - e);
    }
    for (int j = 0; j < k; ++j) X[CARRIER[c.degrees[static_cast<std::size_t>(j)]]] = static_cast<double>(beta[j]);
    X[9] = static_cast<double>(ssr / in.NIND);
  }
};

TEST_F(PositionBoundTest, NeverBelowAnExactValueAndNearlyTightAtTheOptimum) {
  for (const BoundCase& c : CASES) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 6; ++round) {
      MakeCase(c);
      const double bound = Bound();
      ASSERT_TRUE(std::isfinite(bound));
      SetOptimum(c);
      const double best = LogLikelihood(in, fit);
      EXPECT_LE(best, bound);
      // Nearly tight: the slack is that of the 4-byte class means over coefficients of the
      // bounds' sizes, relative to the residuals' spread.
      EXPECT_LT(bound - best, 1e-4 + 1e-7 * in.NIND * static_cast<double>(columns.coefficientBound) / c.scale);
      double optimum[IMAX_PARAMETERS + 1];
      std::copy(X, X + IMAX_PARAMETERS + 1, optimum);
      for (int trial = 0; trial < 200; ++trial) {
        std::copy(optimum, optimum + IMAX_PARAMETERS + 1, X);
        const double size = std::pow(10.0, Uniform(-12.0, 0.0));
        for (int d : c.degrees) X[CARRIER[d]] += Uniform(-size, size) * (1.0 + std::fabs(X[CARRIER[d]]));
        X[9] *= trial % 3 == 0 ? 1.0 : std::exp(Uniform(-size, size));
        EXPECT_LE(LogLikelihood(in, fit), bound) << "trial " << trial;
      }
    }
  }
}

TEST_F(PositionBoundTest, NeverBelowTheValueASearchFinds) {
  for (const BoundCase& c : CASES) {
    SCOPED_TRACE(c.what);
    MakeCase(c);
    const double bound = Bound();
    for (int h = 1; h <= 9; ++h) fit.point.STEP[h] = 0.1;
    X[1] = c.offset;
    const SearchSpace space{fit.NPAR, in.FREEFIT, in.GL, in.GR, in.NFREE_TIED};
    Maximize(
        SearchSettings{}, space, fit.point, [&](ParameterPoint&) { return JudgedLogLikelihood(in, fit); },
        [&](const double* x) { return LogLikelihoodAt(in, fit, x); });
    EXPECT_LE(LogLikelihood(in, fit), bound);
  }
}

TEST_F(PositionBoundTest, NoBoundWithoutIndividualsOrWhenTheColumnsCannotBeTold) {
  MakeCase(CASES[0]);
  std::vector<double> same(probability.size(), 0.25);
  const PositionGroups one = GroupsAtPosition(same.data(), in.NIND, columns);
  TraitSums sums = SumsOfTrait(Y, in.NIND);
  EXPECT_EQ(PositionBound(one, columns, Y, in.NIND, sums), std::numeric_limits<double>::infinity());
  const PositionGroups none = GroupsAtPosition(probability.data(), 0, columns);
  EXPECT_EQ(PositionBound(none, columns, Y, 0, sums), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace lodscan

// The bound of a scan position against exact values, formed both ways: from the groups' sums
// (the plain path) and from a batch's matrix product; at the least-squares optimum (where it
// is nearly tight), at random vectors, and at the end of searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "map_setup.h"
#include "model/batch_bounds.h"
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
    {"a trait in the millions", 200, 5, {0, 1}, 1e6, 3e7},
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
    SetParameter(9, 9, 1, c.scale * c.scale, 1e-12 * c.scale * c.scale, 1e6 * c.scale * c.scale);
    fit.LINKED = 1;
    Prepare();
  }

  // The plain path's bound and the batch's (the trait alone in its batch, its position alone).
  struct Bounds {
    double plain;
    double batch;
  };
  Bounds Bound() {
    const std::vector<PositionGroups> pos{GroupsAtPosition(probability.data(), in.NIND, columns)};
    return {PositionBound(pos[0], columns, Y, in.NIND), BatchBound(pos, Y)};
  }
  double BatchBound(const std::vector<PositionGroups>& pos, const double* trait) {
    const int32_t n = in.NIND;
    const TraitBoundTerms terms = TermsOfTrait(pos, columns, trait, n);
    std::vector<float> w(static_cast<std::size_t>(n)), a(static_cast<std::size_t>(n * terms.varying));
    RightHandSide(terms, &trait, 1, w.data());
    DenseColumns(pos, pos[0].group.data(), 0, 0, 1, n, terms.varying, a.data());
    ProductScratch scratch;
    double least = 0.0;
    BatchLeast(terms, a.data(), 0, 1, w.data(), 1, scratch, &least, 1);
    return BoundFromBatchLeast(least, terms);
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
      const Bounds bounds = Bound();
      ASSERT_TRUE(std::isfinite(bounds.plain));
      ASSERT_TRUE(std::isfinite(bounds.batch));
      SetOptimum(c);
      const double best = LogLikelihood(in, fit);
      // Nearly tight: the slack is that of the 4-byte class means over coefficients of the
      // bounds' sizes, relative to the residuals' spread; the batch's adds the rounding of its
      // 4-byte product, which grows with the individuals and the fitted effect.
      const double slack = 1e-4 + 1e-7 * in.NIND * static_cast<double>(columns.coefficientBound) / c.scale;
      EXPECT_LE(best, bounds.plain);
      EXPECT_LT(bounds.plain - best, slack);
      EXPECT_LE(best, bounds.batch);
      EXPECT_LT(bounds.batch - best, slack + 2e-5 * in.NIND);
      double optimum[IMAX_PARAMETERS + 1];
      std::copy(X, X + IMAX_PARAMETERS + 1, optimum);
      for (int trial = 0; trial < 200; ++trial) {
        std::copy(optimum, optimum + IMAX_PARAMETERS + 1, X);
        const double size = std::pow(10.0, Uniform(-12.0, 0.0));
        for (int d : c.degrees) X[CARRIER[d]] += Uniform(-size, size) * (1.0 + std::fabs(X[CARRIER[d]]));
        X[9] *= trial % 3 == 0 ? 1.0 : std::exp(Uniform(-size, size));
        const double value = LogLikelihood(in, fit);
        EXPECT_LE(value, bounds.plain) << "trial " << trial;
        EXPECT_LE(value, bounds.batch) << "trial " << trial;
      }
    }
  }
}

// With a covariate in every expected value (its coefficient X(10) free), the batch's bound
// from the trait's and the covariate's columns of the product lies above every exact value,
// and near the value at the least-squares optimum over the powers and the covariate: a
// two-level covariate, one that follows the probabilities, and one far from 0.
TEST_F(PositionBoundTest, WithACovariateNeverBelowAnExactValueAndNearlyTight) {
  for (int design = 0; design < 3; ++design) {
    for (const BoundCase& c : CASES) {
      if (c.nind < 10) continue;  // the covariate's column would leave no residual
      SCOPED_TRACE(std::string(c.what) + ", covariate design " + std::to_string(design));
      MakeCase(c);
      // Bounds wide enough for the optimum's coefficients with the covariate (one far from 0
      // moves the mean by hundreds of the trait's units).
      const double wide = 10.0 * limit + 1000.0 * c.scale;
      columns.coefficientBound = 0.0L;
      for (int d : c.degrees) {
        SetParameter(CARRIER[d], CARRIER[d], 1, 0.0, -wide, wide);
        columns.coefficientBound += wide;
      }
      const int32_t n = in.NIND;
      const std::size_t stride = static_cast<std::size_t>(n) + 1;
      std::vector<double> block(2 * stride, 0.0);
      std::normal_distribution<double> normal(0.0, 1.0);
      double zmax = 0.0;
      for (int32_t i = 1; i <= n; ++i) {
        const double p = probability[static_cast<std::size_t>(i)];
        const double z = design == 0 ? static_cast<double>(rng() % 2) : design == 1 ? p + 0.3 * normal(rng)
                                                                                   : 500.0 + normal(rng);
        block[stride + static_cast<std::size_t>(i)] = z;
        block[static_cast<std::size_t>(i)] = Y[i] + 0.7 * c.scale * (design == 2 ? z - 500.0 : z);
        zmax = std::max(zmax, std::fabs(z));
      }
      trait = block;
      Y = trait.data();
      fit.TRAIT = Y;
      in.NCOVAR = 1;
      in.COVCOL[1] = 2;
      in.COVPAR[1] = 10;
      const double reach = 10.0 * c.scale + 1.0;
      SetParameter(10, 10, 1, 0.0, -reach, reach);
      columns.covariateError = (2.06L * 0x1p-53L * (1.01L * columns.coefficientBound + reach * zmax)) * 1.01L;
      Prepare();
      // The batch's bound, both columns on the right-hand side.
      const std::vector<PositionGroups> pos{GroupsAtPosition(probability.data(), n, columns)};
      const TraitBoundTerms terms = TermsOfTraitAndCovariate(pos, columns, Y, Y + stride, n);
      std::vector<float> w(2 * static_cast<std::size_t>(n)), a(static_cast<std::size_t>(n * terms.varying));
      const double* traits[1] = {Y};
      RightHandSide(terms, traits, 1, w.data());
      DenseColumns(pos, pos[0].group.data(), 0, 0, 1, n, terms.varying, a.data());
      ProductScratch scratch;
      double least = 0.0;
      BatchLeast(terms, a.data(), 0, 1, w.data(), 1, scratch, &least, 1);
      const double bound = BoundFromBatchLeast(least, terms);
      ASSERT_TRUE(std::isfinite(bound));
      // The least-squares optimum over the powers and the covariate (normal equations in long double).
      const int k = static_cast<int>(c.degrees.size());
      long double m[5][6] = {};
      const auto regressors = [&](int32_t i, long double* x) {
        for (int j = 0; j < k; ++j) {
          x[j] = std::pow(static_cast<long double>(probability[static_cast<std::size_t>(i)]), c.degrees[static_cast<std::size_t>(j)]);
        }
        x[k] = Y[stride + static_cast<std::size_t>(i)];
      };
      for (int32_t i = 1; i <= n; ++i) {
        long double x[5];
        regressors(i, x);
        for (int r = 0; r <= k; ++r) {
          for (int t = 0; t <= k; ++t) m[r][t] += x[r] * x[t];
          m[r][k + 1] += x[r] * Y[i];
        }
      }
      for (int r = 0; r <= k; ++r) {
        for (int t = r + 1; t <= k; ++t) {
          const long double f = m[t][r] / m[r][r];
          for (int u = r; u <= k + 1; ++u) m[t][u] -= f * m[r][u];
        }
      }
      long double beta[5];
      for (int r = k; r >= 0; --r) {
        long double v = m[r][k + 1];
        for (int t = r + 1; t <= k; ++t) v -= m[r][t] * beta[t];
        beta[r] = v / m[r][r];
      }
      long double ssr = 0.0L;
      for (int32_t i = 1; i <= n; ++i) {
        long double x[5], e = 0.0L;
        regressors(i, x);
        for (int j = 0; j <= k; ++j) e += beta[j] * x[j];
        ssr += (Y[i] - e) * (Y[i] - e);
      }
      for (int j = 0; j < k; ++j) X[CARRIER[c.degrees[static_cast<std::size_t>(j)]]] = static_cast<double>(beta[j]);
      X[10] = static_cast<double>(beta[k]);
      X[9] = static_cast<double>(ssr / n);
      const double best = LogLikelihood(in, fit);
      EXPECT_LE(best, bound);
      const double slack = 1e-4 + 1e-7 * n * static_cast<double>(columns.coefficientBound) / c.scale;
      EXPECT_LT(bound - best, slack + 2e-5 * n);
      double optimum[IMAX_PARAMETERS + 1];
      std::copy(X, X + IMAX_PARAMETERS + 1, optimum);
      for (int trial = 0; trial < 100; ++trial) {
        std::copy(optimum, optimum + IMAX_PARAMETERS + 1, X);
        const double size = std::pow(10.0, Uniform(-12.0, 0.0));
        for (int d : c.degrees) X[CARRIER[d]] += Uniform(-size, size) * (1.0 + std::fabs(X[CARRIER[d]]));
        X[10] += Uniform(-size, size) * (1.0 + std::fabs(X[10]));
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
    const Bounds bounds = Bound();
    for (int h = 1; h <= 9; ++h) fit.point.STEP[h] = 0.1;
    X[1] = c.offset;
    const SearchSpace space{fit.NPAR, in.FREEFIT, in.GL, in.GR, in.NFREE_TIED};
    Maximize(
        SearchSettings{}, space, fit.point, [&](ParameterPoint&) { return JudgedLogLikelihood(in, fit); },
        [&](const double* x) { return LogLikelihoodAt(in, fit, x); });
    EXPECT_LE(LogLikelihood(in, fit), bounds.plain);
    EXPECT_LE(LogLikelihood(in, fit), bounds.batch);
  }
}

TEST_F(PositionBoundTest, NoBoundWithoutIndividualsOrWhenTheColumnsCannotBeTold) {
  MakeCase(CASES[0]);
  std::vector<double> same(probability.size(), 0.25);
  const std::vector<PositionGroups> one{GroupsAtPosition(same.data(), in.NIND, columns)};
  EXPECT_FALSE(one[0].Bounded());
  EXPECT_EQ(PositionBound(one[0], columns, Y, in.NIND), std::numeric_limits<double>::infinity());
  EXPECT_EQ(BatchBound(one, Y), std::numeric_limits<double>::infinity());
  const PositionGroups none = GroupsAtPosition(probability.data(), 0, columns);
  EXPECT_EQ(PositionBound(none, columns, Y, 0), std::numeric_limits<double>::infinity());
}

// The threshold the pass-over decisions compare a position's least with: every least at or
// above it has a bound below the value, and a least a little below it does not.
TEST(PassingThreshold, BoundsBelowTheValueFromTheThresholdOn) {
  std::mt19937_64 rng(24);
  for (const int32_t n : {3, 250, 1000, 9999}) {
    SCOPED_TRACE(n);
    BoundColumns columns;
    columns.degree[0] = columns.degree[1] = true;
    columns.coefficientBound = 20.0L;
    const BoundChain chain = ChainOf(columns, n);
    for (int trial = 0; trial < 50; ++trial) {
      const double value = std::uniform_real_distribution<double>(-3.0 * n, 3.0 * n)(rng);
      const long double least = LeastBelowValue(value, chain);
      ASSERT_TRUE(std::isfinite(least)) << value;
      EXPECT_LT(BoundFromLeast(least, chain), value);
      EXPECT_LT(BoundFromLeast(least * 2.0L, chain), value);
      EXPECT_GE(BoundFromLeast(least * (1.0L - 1e-6L), chain), value);
    }
  }
  const BoundChain chain = ChainOf(BoundColumns{{true, true, false, false}, 20.0L}, 100);
  EXPECT_EQ(LeastBelowValue(-std::numeric_limits<double>::infinity(), chain), std::numeric_limits<long double>::infinity());
  EXPECT_EQ(BoundFromLeast(0.0L, chain), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace lodscan

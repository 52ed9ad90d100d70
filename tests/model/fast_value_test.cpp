// The fast log10 likelihood and its bound against the exact value, and searches that take
// the same path whether they compare fast values or exact ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "map_setup.h"
#include "model/likelihood.h"
#include "model/normal_density.h"
#include "model/trait_groups.h"
#include "optimize/maximize.h"

namespace lodscan {
namespace {

// One kind of data set: how many individuals, how their probabilities and traits are drawn.
struct DataKind {
  const char* what;
  int32_t nind;
  int distinctRows;     // probability rows to draw from (0: every individual its own)
  double traitScale;    // spread of the trait values
  double traitOffset;
  bool constantTrait;
};

const DataKind KINDS[] = {
    {"a scan position of a backcross", 250, 7, 1.0, 0.0, false},
    {"a cross of the old largest size", 500, 12, 1.0, 0.3, false},
    {"the largest cross", MAX_COUNT, 40, 1.0, 0.3, false},
    {"every individual its own row", 60, 0, 1.0, 0.0, false},
    {"one individual", 1, 1, 1.0, 0.0, false},
    {"all genotypes missing: one row of one half", 40, 1, 1.0, 0.0, false},
    {"a trait constant across individuals", 30, 3, 0.0, 0.7, true},
    {"residuals of a hundred standard deviations", 50, 4, 100.0, 0.0, false},
    {"traits far from 0", 80, 5, 1e-3, 1e6, false},
};

class FastValue : public ::testing::Test, public test::ModelWorld {
 protected:
  std::mt19937_64 rng{20261212};

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }

  double Probability() {
    switch (rng() % 4) {
      case 0: return 0.0;
      case 1: return 1.0;
      default: return Uniform(0.0, 1.0);
    }
  }

  void MakeData(const DataKind& kind) {
    in = RunInputs{};
    Size(kind.nind, START_MARK);
    in.NIND = kind.nind;
    std::vector<std::array<double, NSLOT + 1>> rows(static_cast<std::size_t>(kind.nind) + 1);
    const int nrows = kind.distinctRows > 0 ? kind.distinctRows : kind.nind;
    for (int r = 0; r < nrows; ++r) {
      const bool sameGene = rng() % 2 == 0;
      const double p = kind.distinctRows == 1 && kind.nind == 40 ? 0.5 : Probability();
      for (int s = 1; s <= NSLOT; ++s) rows[static_cast<std::size_t>(r)][s] = sameGene ? p : Probability();
    }
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int i = 1; i <= kind.nind; ++i) {
      const int r = static_cast<int>(rng() % static_cast<uint64_t>(nrows));
      for (int s = 1; s <= NSLOT; ++s) fit.PQ[s][i] = rows[static_cast<std::size_t>(r)][s];
      Y[i] = kind.traitOffset + (kind.constantTrait ? 0.0 : kind.traitScale * normal(rng));
    }
  }

  // Eight class coefficients and the variance free, with bounds some trials leave.
  void MakeModel() {
    for (int h = 1; h <= 8; ++h) SetParameter(h, h, 1, Uniform(-2.0, 2.0), -3.0, 3.0);
    SetParameter(9, 9, 1, Uniform(0.05, 3.0), 1e-6, 10.0);
  }

  void Prepare(int linked) {
    fit.LINKED = linked;
    test::ModelWorld::Prepare();
  }

  // Covariates after the trait (the block the fits read), with free coefficients X(10..):
  // design 1 a two-level covariate, 2 a continuous one, 3 both and a third far from 0.
  void AddCovariates(int design) {
    const int32_t n = in.NIND;
    const int32_t C = design == 3 ? 3 : 1;
    std::vector<double> block(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(C + 1), 0.0);
    std::copy(trait.begin(), trait.begin() + n + 1, block.begin());
    trait = block;
    Y = trait.data();
    fit.TRAIT = Y;
    std::normal_distribution<double> normal(0.0, 1.0);
    in.NCOVAR = C;
    for (int32_t k = 1; k <= C; ++k) {
      const bool twoLevel = design == 1 || (design == 3 && k == 1);
      for (int32_t i = 1; i <= n; ++i) {
        double& z = trait[static_cast<std::size_t>(k) * static_cast<std::size_t>(n + 1) + static_cast<std::size_t>(i)];
        z = twoLevel ? static_cast<double>(rng() % 2) : (k == 3 ? 1e4 + 10.0 * normal(rng) : 3.0 * normal(rng));
      }
      in.COVCOL[k] = 1 + k;
      in.COVPAR[k] = 9 + k;
      const double reach = k == 3 ? 1e-3 : 1.0;
      SetParameter(9 + k, 9 + k, 1, Uniform(-reach, reach), -2.0 * reach, 2.0 * reach);
    }
  }
};

TEST_F(FastValue, ExactValueLiesWithinTheBound) {
  fit.mode = LikelihoodMode::Fast;
  int checked = 0;
  for (const DataKind& kind : KINDS) {
    for (int round = 0; round < 40; ++round) {
      MakeData(kind);
      MakeModel();
      Prepare(round % 4 == 0 ? 0 : 1);
      for (int trial = 0; trial < 25; ++trial) {
        for (int h = 1; h <= 9; ++h) X[h] += Uniform(-0.3, 0.3) * (h == 9 ? 0.1 : 1.0);
        if (trial % 7 == 3) X[9] = 1e-6 * (1.0 + Uniform(0.0, 1e-3));  // the variance near its bound
        if (trial % 7 == 5) X[9] = std::pow(10.0, Uniform(-5.9, 0.99));  // variances of every size allowed
        double before[IMAX_PARAMETERS + 1];
        std::memcpy(before, X, sizeof before);
        const JudgedValue fast = JudgedLogLikelihood(in, fit);
        const double exact = LogLikelihoodAt(in, fit, before);
        if (fast.bound == 0.0) {
          EXPECT_EQ(fast.value, exact) << kind.what;
          continue;
        }
        ++checked;
        ASSERT_LE(std::fabs(static_cast<long double>(fast.value) - exact), fast.bound)
            << kind.what << " round " << round << " trial " << trial << ": fast " << fast.value << " exact "
            << exact;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// With covariates (two-level, continuous, several, one far from 0) the groups stay those of
// the probabilities and the bound still holds at every trial.
TEST_F(FastValue, ExactValueWithCovariatesLiesWithinTheBound) {
  fit.mode = LikelihoodMode::Fast;
  int checked = 0;
  for (int design = 1; design <= 3; ++design) {
    for (const DataKind& kind : KINDS) {
      for (int round = 0; round < 12; ++round) {
        MakeData(kind);
        MakeModel();
        AddCovariates(design);
        Prepare(round % 4 == 0 ? 0 : 1);
        for (int trial = 0; trial < 20; ++trial) {
          for (int h = 1; h <= 9 + in.NCOVAR; ++h) X[h] += Uniform(-0.3, 0.3) * (h == 9 ? 0.1 : h == 12 ? 1e-4 : 1.0);
          if (trial % 7 == 3) X[9] = 1e-6 * (1.0 + Uniform(0.0, 1e-3));
          if (trial % 7 == 5) X[9] = std::pow(10.0, Uniform(-5.9, 0.99));
          double before[IMAX_PARAMETERS + 1];
          std::memcpy(before, X, sizeof before);
          const JudgedValue fast = JudgedLogLikelihood(in, fit);
          const double exact = LogLikelihoodAt(in, fit, before);
          if (fast.bound == 0.0) {
            EXPECT_EQ(fast.value, exact) << kind.what;
            continue;
          }
          ++checked;
          ASSERT_LE(std::fabs(static_cast<long double>(fast.value) - exact), fast.bound)
              << "design " << design << ", " << kind.what << " round " << round << " trial " << trial << ": fast "
              << fast.value << " exact " << exact;
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// Near-tight sums: an outlier first brings the running sum just past -1024, then every
// other term is just under half an ulp of it, so each partial sum rounds back and loses
// almost the whole term. The exact value then lies almost as far from the real sum as the
// bound allows; the bound must still hold, at the old largest cross and the new one.
TEST_F(FastValue, NearTightSumsStayWithinTheBound) {
  for (int32_t n : {START_IND, MAX_COUNT}) {
    in = RunInputs{};
    Size(n, START_MARK);
    in.NIND = n;
    SetPlainModel();
    const double v = 1.0 / TWO_PI_4BYTE;  // C near 1, log10 C near 0
    X[9] = v;
    const double kappa = std::numbers::log10e;
    const double tau = 2.0 * v;
    Y[1] = std::sqrt(1024.5 * tau / kappa);
    for (int32_t i = 2; i <= n; ++i) Y[i] = std::sqrt(0.99 * 0x1p-43 * tau / kappa);
    Prepare(0);
    fit.mode = LikelihoodMode::Fast;
    const JudgedValue fast = JudgedLogLikelihood(in, fit);
    const double exact = LogLikelihood(in, fit);
    ASSERT_GT(fast.bound, 0.0) << n << ": the fast value is trusted";
    const double used = std::fabs(fast.value - exact) / fast.bound;
    EXPECT_LE(used, 1.0) << n;
    EXPECT_GT(used, 0.5) << n << ": the constructed sum comes near the bound";
    RecordProperty("boundUsed" + std::to_string(n), std::to_string(used));
  }
}

TEST_F(FastValue, NoIndividualsAndRefusedVectorsAreExact) {
  fit.mode = LikelihoodMode::Fast;
  SetPlainModel();
  in.NIND = 0;
  Prepare(1);
  EXPECT_EQ(JudgedLogLikelihood(in, fit).value, 0.0);
  EXPECT_EQ(JudgedLogLikelihood(in, fit).bound, 0.0);
  in.NIND = 3;
  Prepare(1);
  X[9] = 0.0;
  EXPECT_EQ(JudgedLogLikelihood(in, fit).value, LOGLIK_INFEASIBLE);
  X[9] = 1.0;
  X[1] = 3e38;  // a class mean at the edge of 4-byte reals
  X[2] = 1e38;
  EXPECT_EQ(JudgedLogLikelihood(in, fit).value, LOGLIK_INFEASIBLE);
}

// The searches of a fit compare values; with fast values and bounds they must take the same
// path as with exact values: the same points, steps, cycle counts and final values, bit
// for bit, on data where many comparisons are close; also when the line searches name the
// points ahead whose exact values are made side by side.
TEST_F(FastValue, SearchTakesTheSamePathAsWithExactValues) {
  int64_t exactAsked = 0, compared = 0, named = 0;
  // Design 0: no covariates; 1 to 3: those of AddCovariates.
  for (int design = 0; design <= 3; ++design) {
    for (const DataKind& kind : KINDS) {
      for (int round = 0; round < (design == 0 ? 6 : 2); ++round) {
        MakeData(kind);
        MakeModel();
        if (design > 0) AddCovariates(design);
        if (round % 3 == 1) in.FREE[2] = 2;          // a flag above 1: the steps never converge
        if (round % 3 == 2) in.LINK[7] = -6;         // a tie
        const ParameterPoint start = [&] {
          ParameterPoint p = fit.point;
          for (int h = 1; h <= 9 + in.NCOVAR; ++h) p.STEP[h] = 0.1 * (h == 9 ? 0.5 : h == 12 ? 1e-4 : 1.0);
          p.ITER = 0;
          return p;
        }();
        Prepare(round % 2);
        ParameterPoint ends[3];
        double values[3];
        for (int m = 0; m < 3; ++m) {
          fit.mode = m == 0 ? LikelihoodMode::Exact : LikelihoodMode::Fast;
          fit.point = start;
          Prepare(round % 2);  // no exact value kept from the search before
          const SearchSpace space{fit.NPAR, in.FREEFIT, in.GL, in.GR, in.NFREE_TIED};
          const auto objective = [&](ParameterPoint&) { return JudgedLogLikelihood(in, fit); };
          const auto exact = [&](const double* x) { return LogLikelihoodAt(in, fit, x); };
          const auto ahead = [&](const double* const* xs, int32_t count) {
            named += count;
            ExactValuesAhead(in, fit, xs, count);
          };
          const SearchResult result = m < 2 ? Maximize(SearchSettings{}, space, fit.point, objective, exact)
                                            : Maximize(SearchSettings{}, space, fit.point, objective, exact, ahead);
          if (m == 1) {
            exactAsked += result.counts.exactValues;
            compared += result.counts.boundedComparisons;
          }
          ends[m] = fit.point;
          values[m] = LogLikelihood(in, fit);
        }
        const std::string what = std::string(kind.what) + " round " + std::to_string(round) + " covariates " +
                                 std::to_string(design);
        for (int m = 1; m < 3; ++m) {
          EXPECT_EQ(std::memcmp(&ends[0], &ends[m], sizeof ends[0]), 0) << what << ", way " << m;
          EXPECT_EQ(std::memcmp(&values[0], &values[m], sizeof values[0]), 0) << what << ", way " << m;
        }
      }
    }
  }
  EXPECT_GT(compared, 0);
  EXPECT_GT(named, 0);
  RecordProperty("exactValuesAsked", std::to_string(exactAsked));
}

// Exact values made side by side are those of LogLikelihoodAt, bit for bit: points near and far,
// a repeated point, one without a density and one at the variance's lower bound's edge.
TEST_F(FastValue, ExactValuesMadeSideBySideAreTheExactValues) {
  for (const DataKind& kind : KINDS) {
    SCOPED_TRACE(kind.what);
    MakeData(kind);
    MakeModel();
    Prepare(1);
    constexpr int POINTS = 5;
    double points[POINTS][IMAX_PARAMETERS + 1];
    for (int k = 0; k < POINTS; ++k) {
      std::copy(X, X + IMAX_PARAMETERS + 1, points[k]);
      points[k][1] += 1e-9 * k;
      points[k][9] *= 1.0 + 0.25 * k;
    }
    std::copy(points[0], points[0] + IMAX_PARAMETERS + 1, points[2]);  // the same point twice
    points[3][9] = -1.0;                                               // no density
    points[4][9] = 1.0000001e-6;                                       // terms far below the others
    const double* xs[POINTS];
    for (int k = 0; k < POINTS; ++k) xs[k] = points[k];
    for (int k = 0; k < POINTS; k += EXACT_AHEAD + 1) {
      ExactValuesAhead(in, fit, xs + k, std::min(EXACT_AHEAD + 1, POINTS - k));
    }
    EXPECT_EQ(fit.work.exactKeptCount, 3);  // the repeated point once, the one without a density not
    double kept[POINTS];
    for (int k = 0; k < POINTS; ++k) kept[k] = LogLikelihoodAt(in, fit, points[k]);
    for (int k = 0; k < POINTS; ++k) {
      Prepare(1);  // nothing kept: made alone
      const double alone = LogLikelihoodAt(in, fit, points[k]);
      EXPECT_EQ(std::memcmp(&kept[k], &alone, sizeof alone), 0) << k << ": " << kept[k] << " against " << alone;
    }
  }
}

}  // namespace
}  // namespace lodscan

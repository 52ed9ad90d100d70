// Log10 likelihood of the analysed trait: a normal density around the class-weighted mean.
#include "model/likelihood.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/fast_value.h"
#include "model/normal_density.h"
#include "optimize/maximize.h"

namespace lodscan {

namespace {

constexpr int VARIANCE = 9;  // X(9): residual variance

// Class means from COEF, each sum formed in 8-byte reals and held as a 4-byte real.
// False when a mean does not fit a 4-byte real.
bool FormClassMeans(LikelihoodWork& work) {
  const double* c = work.COEF;
  const double sum[NCLASS + 1] = {
      0.0,
      c[1],
      c[1] + c[2],
      c[1] + c[3],
      c[1] + c[4],
      c[1] + c[2] + c[3] + c[5],
      c[1] + c[3] + c[4] + c[6],
      c[1] + c[2] + c[4] + c[7],
      c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[7] + c[8],
  };
  for (int k = 1; k <= NCLASS; ++k) {
    if (!(std::fabs(sum[k]) <= static_cast<double>(FLT_MAX))) return false;
    work.CLASSMEAN[k] = static_cast<float>(sum[k]);
  }
  return true;
}

// Expected value: the class means weighted, accumulated from 0 in class order over the
// classes of nonzero weight (a class of weight 0 adds an exact 0 to a sum that is never
// -0, so leaving it out changes nothing).
double ExpectedValue(const LikelihoodWork& work, const ClassWeightRow& row) {
  double e = 0.0;
  for (int32_t j = 0; j < row.nonzero; ++j) {
    const int k = row.cls[j];
    e = static_cast<double>(static_cast<long double>(e) +
                            static_cast<long double>(work.CLASSMEAN[k]) * row.w[k]);
  }
  return e;
}

// Four groups' expected values side by side over all eight classes: four independent
// rounding chains that the processor can overlap. A class of weight 0 adds an exact 0, so
// each chain gives the bits of its group's chain alone.
void ExpectedValuesOfFour(const LikelihoodWork& work, TraitGroup* const* g) {
  double e0 = 0.0, e1 = 0.0, e2 = 0.0, e3 = 0.0;
  for (int k = 1; k <= NCLASS; ++k) {
    const long double cm = work.CLASSMEAN[k];
    e0 = static_cast<double>(static_cast<long double>(e0) + cm * g[0]->row.w[k]);
    e1 = static_cast<double>(static_cast<long double>(e1) + cm * g[1]->row.w[k]);
    e2 = static_cast<double>(static_cast<long double>(e2) + cm * g[2]->row.w[k]);
    e3 = static_cast<double>(static_cast<long double>(e3) + cm * g[3]->row.w[k]);
  }
  g[0]->E = e0, g[1]->E = e1, g[2]->E = e2, g[3]->E = e3;
}

// The groups' expected values. Groups whose rows have every class are taken four at a time;
// the others alone over their classes.
void FormExpectedValues(LikelihoodWork& work) {
  TraitGroup* full[4];
  int nfull = 0;
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    TraitGroup& group = work.groups[g];
    if (group.row.nonzero < NCLASS) {
      group.E = ExpectedValue(work, group.row);
      continue;
    }
    full[nfull++] = &group;
    if (nfull == 4) {
      ExpectedValuesOfFour(work, full);
      nfull = 0;
    }
  }
  for (int j = 0; j < nfull; ++j) full[j]->E = ExpectedValue(work, full[j]->row);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// V × 2 and log10(C) of the variance, formed again only when the variance changes.
void FormDensity(LikelihoodWork& work, double v) {
  if (work.densityKept && SameBits(work.densityVariance, v)) return;
  const Log10Density density = Log10DensityFor(v);
  work.twoV = density.twoV;
  work.log10C = density.log10C;
  work.densityVariance = v;
  work.densityKept = true;
}

double Residual(double y, double e) { return static_cast<double>(static_cast<long double>(y) - e); }

// Individual i's expected value with covariates: its group's e, then X(9 + k) x z_ik added
// for k = 1..C in order, each product and each sum rounded to an 8-byte real. z points at
// the block after the trait (covariate k of individual i at z[(k - 1) stride + i]).
double WithCovariates(double e, const double* coef, const double* z, std::size_t stride, int32_t i, int32_t C) {
  for (int32_t k = 1; k <= C; ++k) {
    const double term = coef[k] * z[static_cast<std::size_t>(k - 1) * stride + static_cast<std::size_t>(i)];
    e = e + term;
  }
  return e;
}

// The covariates' block of the data being fitted, after the trait's n + 1 values.
const double* CovariateBlock(const FitState& fit, int32_t n) { return fit.TRAIT + static_cast<std::size_t>(n) + 1; }

bool SameCoefficients(const double* a, const double* b, int32_t C) {
  return C <= 0 || std::memcmp(a + 1, b + 1, sizeof(double) * static_cast<std::size_t>(C)) == 0;
}

// Expected values and residuals of every individual from its group's (and its covariates'),
// formed again only when a class mean or a covariate's coefficient changes.
void FormResiduals(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  const int32_t C = work.NCOVAR;
  if (work.residualsKept && std::memcmp(work.residualMeans, work.CLASSMEAN, sizeof work.CLASSMEAN) == 0 &&
      SameCoefficients(work.residualCoefficients, work.COVCOEF, C)) {
    return;
  }
  FormExpectedValues(work);
  if (C == 0) {
    for (int32_t i = 1; i <= n; ++i) work.residuals[i] = Residual(fit.TRAIT[i], work.groups[work.GROUP[i]].E);
  } else {
    const double* z = CovariateBlock(fit, n);
    const std::size_t stride = static_cast<std::size_t>(n) + 1;
    for (int32_t i = 1; i <= n; ++i) {
      const double e = WithCovariates(work.groups[work.GROUP[i]].E, work.COVCOEF, z, stride, i, C);
      work.residuals[i] = Residual(fit.TRAIT[i], e);
    }
  }
  std::memcpy(work.residualMeans, work.CLASSMEAN, sizeof work.CLASSMEAN);
  std::memcpy(work.residualCoefficients, work.COVCOEF, sizeof work.COVCOEF);
  work.residualsKept = true;
}

// Sum of the log10 densities in individual order, each partial sum held as an 8-byte
// real; LOGLIK_INFEASIBLE when it leaves the range of 8-byte reals.
double SumOfTerms(const LikelihoodWork& work, int32_t n) {
  const Log10Density density{work.twoV, work.log10C};
  double sum = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    const long double next = static_cast<long double>(sum) + Log10DensityTerm(density, work.residuals[i]);
    if (next < -static_cast<long double>(DBL_MAX)) return LOGLIK_INFEASIBLE;
    sum = static_cast<double>(next);
  }
  return sum;
}

// An exact value kept for the same class means, covariates' coefficients and variance;
// null when there is none.
const double* KeptExactValue(const LikelihoodWork& work, double v) {
  for (int32_t j = 0; j < work.exactKeptCount; ++j) {
    const LikelihoodWork::ExactKept& kept = work.exactKept[j];
    if (SameBits(kept.variance, v) && std::memcmp(kept.means, work.CLASSMEAN, sizeof kept.means) == 0 &&
        SameCoefficients(kept.coefficients, work.COVCOEF, work.NCOVAR)) {
      return &kept.value;
    }
  }
  return nullptr;
}

void KeepExactValue(LikelihoodWork& work, const float* means, const double* coefficients, double v, double value) {
  LikelihoodWork::ExactKept& kept = work.exactKept[work.exactKeptNext];
  std::memcpy(kept.means, means, sizeof kept.means);
  std::memcpy(kept.coefficients, coefficients, sizeof kept.coefficients);
  kept.variance = v;
  kept.value = value;
  work.exactKeptNext = (work.exactKeptNext + 1) % LikelihoodWork::EXACT_KEPT;
  if (work.exactKeptCount < LikelihoodWork::EXACT_KEPT) ++work.exactKeptCount;
}

// The exact value once the vector is mapped and found feasible with class means formed.
double ExactValue(const RunInputs& in, FitState& fit, double v) {
  const int32_t n = IndividualsInTable(in);
  if (const double* kept = KeptExactValue(fit.work, v)) return *kept;
  FormDensity(fit.work, v);
  FormResiduals(fit, n);
  const double value = SumOfTerms(fit.work, n);
  KeepExactValue(fit.work, fit.work.CLASSMEAN, fit.work.COVCOEF, v, value);
  return value;
}

// Maps x and forms the class means; false when the vector is refused.
bool Feasible(const RunInputs& in, FitState& fit, double* x) {
  if (MapParameters(in, fit, x) == MAP_INFEASIBLE) return false;
  return x[VARIANCE] > 0.0 && FormClassMeans(fit.work);
}

// One point of ExactValuesAhead: its class means, variance and density, and its sum so far.
struct AheadPoint {
  float means[NCLASS + 1];
  double coefficients[MAX_COVARIATE + 1];
  double variance;
  Log10Density density;
  const double* E;
  double sum;
  bool infeasible;
};

[[noreturn]] void BoundBroken(double fast, double bound, double exact) {
  std::fprintf(stderr, "lodscan: checking mode: fast log10 likelihood %.17g is %.3g from the exact %.17g, beyond its bound %.3g\n",
               fast, std::fabs(fast - exact), exact, bound);
  std::abort();
}

}  // namespace

// A vector is refused (LOGLIK_INFEASIBLE) when the mapping finds it infeasible, and also
// when it has no density: a variance X(9) not above 0, a class mean beyond the range of a
// 4-byte real, or a log10 likelihood beyond the range of an 8-byte real.
double LogLikelihood(const RunInputs& in, FitState& fit) {
  double* x = fit.point.X;
  if (!Feasible(in, fit, x)) return LOGLIK_INFEASIBLE;
  return ExactValue(in, fit, x[VARIANCE]);
}

double LogLikelihoodAt(const RunInputs& in, FitState& fit, const double* x) {
  double copy[IMAX_PARAMETERS + 1];
  std::memcpy(copy, x, sizeof copy);
  if (!Feasible(in, fit, copy)) return LOGLIK_INFEASIBLE;
  return ExactValue(in, fit, copy[VARIANCE]);
}

void ExactValuesAhead(const RunInputs& in, FitState& fit, const double* const* xs, int32_t count) {
  LikelihoodWork& work = fit.work;
  const int32_t n = IndividualsInTable(in);
  const std::size_t groups = static_cast<std::size_t>(std::max(work.NGROUPS, 1));
  AheadPoint points[EXACT_AHEAD + 1];
  int32_t m = 0;
  for (int32_t j = 0; j < count && j <= EXACT_AHEAD; ++j) {
    double copy[IMAX_PARAMETERS + 1];
    std::memcpy(copy, xs[j], sizeof copy);
    if (!Feasible(in, fit, copy)) continue;  // its value needs no sum
    const double v = copy[VARIANCE];
    if (KeptExactValue(work, v) != nullptr) continue;
    bool again = false;
    for (int32_t k = 0; k < m && !again; ++k) {
      again = SameBits(points[k].variance, v) &&
              std::memcmp(points[k].means, work.CLASSMEAN, sizeof work.CLASSMEAN) == 0 &&
              SameCoefficients(points[k].coefficients, work.COVCOEF, work.NCOVAR);
    }
    if (again) continue;
    AheadPoint& point = points[m];
    std::memcpy(point.means, work.CLASSMEAN, sizeof point.means);
    std::memcpy(point.coefficients, work.COVCOEF, sizeof point.coefficients);
    point.variance = v;
    point.density = Log10DensityFor(v);
    double* E = work.aheadE.data() + static_cast<std::size_t>(m) * groups;
    for (int32_t g = 0; g < work.NGROUPS; ++g) E[g] = ExpectedValue(work, work.groups[g].row);
    point.E = E;
    point.sum = 0.0;
    point.infeasible = false;
    ++m;
  }
  // The same residuals, terms and rounded partial sums as ExactValue makes, point by point.
  const int32_t* group = work.GROUP.data();
  const int32_t C = work.NCOVAR;
  const double* z = CovariateBlock(fit, n);
  const std::size_t stride = static_cast<std::size_t>(n) + 1;
  for (int32_t i = 1; i <= n; ++i) {
    const double y = fit.TRAIT[i];
    const int32_t g = group[i];
    for (int32_t k = 0; k < m; ++k) {
      AheadPoint& point = points[k];
      if (point.infeasible) continue;
      const double e = C == 0 ? point.E[g] : WithCovariates(point.E[g], point.coefficients, z, stride, i, C);
      const long double next =
          static_cast<long double>(point.sum) + Log10DensityTerm(point.density, Residual(y, e));
      if (next < -static_cast<long double>(DBL_MAX)) {
        point.infeasible = true;
        continue;
      }
      point.sum = static_cast<double>(next);
    }
  }
  for (int32_t k = 0; k < m; ++k) {
    KeepExactValue(work, points[k].means, points[k].coefficients, points[k].variance, points[k].infeasible ? LOGLIK_INFEASIBLE : points[k].sum);
  }
}

JudgedValue JudgedLogLikelihood(const RunInputs& in, FitState& fit) {
  if (fit.mode == LikelihoodMode::Exact) return {LogLikelihood(in, fit), 0.0};
  double* x = fit.point.X;
  if (!Feasible(in, fit, x)) return {LOGLIK_INFEASIBLE, 0.0};
  const double v = x[VARIANCE];
  const FastLogLikelihood fast = FastValue(fit.work, IndividualsInTable(in), v);
  if (!fast.trusted) return {ExactValue(in, fit, v), 0.0};
  if (fit.mode == LikelihoodMode::Checked) {
    const double exact = ExactValue(in, fit, v);
    if (!(std::fabs(static_cast<long double>(fast.value) - exact) <= fast.bound)) BoundBroken(fast.value, fast.bound, exact);
  }
  return {fast.value, fast.bound};
}

}  // namespace lodscan

// Log10 likelihood of the analysed trait: a normal density around the class-weighted mean.
#include "model/likelihood.h"

#include <cfloat>
#include <cmath>

#include "model/class_weights.h"
#include "model/normal_density.h"

namespace lodscan {

namespace {

constexpr int VARIANCE = 9;  // X(9): residual variance
constexpr double NOT_LINKED_WEIGHT = 0.125;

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

// Expected value: the class means weighted, accumulated from 0 in class order.
double ExpectedValue(const LikelihoodWork& work, const double* w) {
  double e = 0.0;
  for (int k = 1; k <= NCLASS; ++k) {
    e = static_cast<double>(static_cast<long double>(e) +
                            static_cast<long double>(work.CLASSMEAN[k]) * w[k]);
  }
  return e;
}

// The same sum over the classes of nonzero weight only: a class of weight 0 adds an exact
// 0 to a sum that is never -0, so leaving it out changes nothing.
double ExpectedValue(const LikelihoodWork& work, const ClassWeightRow& row) {
  double e = 0.0;
  for (int32_t j = 0; j < row.nonzero; ++j) {
    const int k = row.cls[j];
    e = static_cast<double>(static_cast<long double>(e) +
                            static_cast<long double>(work.CLASSMEAN[k]) * row.w[k]);
  }
  return e;
}

// Adds one individual's log10 density to the running sum; false when the sum leaves the
// range of an 8-byte real.
bool AddTerm(double& sum, const Log10Density& density, double r) {
  const long double next = static_cast<long double>(sum) + Log10DensityTerm(density, r);
  if (next < -static_cast<long double>(DBL_MAX)) return false;
  sum = static_cast<double>(next);
  return true;
}

double Residual(double y, double e) { return static_cast<double>(static_cast<long double>(y) - e); }

// Two individuals' expected values side by side: two independent rounding chains that the
// processor can overlap. Classes of weight 0 add an exact 0 and change nothing.
void ExpectedValuePair(const LikelihoodWork& work, const ClassWeightRow& a, const ClassWeightRow& b, double& ea, double& eb) {
  double sa = 0.0;
  double sb = 0.0;
  for (int k = 1; k <= NCLASS; ++k) {
    const long double cm = work.CLASSMEAN[k];
    sa = static_cast<double>(static_cast<long double>(sa) + cm * a.w[k]);
    sb = static_cast<double>(static_cast<long double>(sb) + cm * b.w[k]);
  }
  ea = sa;
  eb = sb;
}

// Residuals of the linked model, one per individual. The individuals do not depend on each
// other here, so this pass runs apart from the summation, whose order is fixed.
void LinkedResiduals(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  const double* y = fit.TRAIT;
  int32_t ind = 1;
  for (; ind + 1 <= n; ind += 2) {
    double ea = 0.0;
    double eb = 0.0;
    ExpectedValuePair(work, ClassWeightsOf(fit, ind), ClassWeightsOf(fit, ind + 1), ea, eb);
    work.residuals[ind] = Residual(y[ind], ea);
    work.residuals[ind + 1] = Residual(y[ind + 1], eb);
  }
  if (ind <= n) work.residuals[ind] = Residual(y[ind], ExpectedValue(work, ClassWeightsOf(fit, ind)));
  if (n >= 1) {
    const ClassWeightRow& last = ClassWeightsOf(fit, n);
    for (int k = 1; k <= NCLASS; ++k) work.CLASSW[k] = last.w[k];
  }
}

// Sum of the log10 densities in individual order; false when it is out of range.
bool SumOfTerms(const RunInputs& in, FitState& fit, const Log10Density& density, double& sum) {
  const int32_t n = IndividualsInTable(in);
  LikelihoodWork& work = fit.work;
  if (fit.LINKED == 0) {
    for (int k = 1; k <= NCLASS; ++k) work.CLASSW[k] = NOT_LINKED_WEIGHT;
    const double e = ExpectedValue(work, work.CLASSW);  // the same for every individual
    for (int32_t ind = 1; ind <= n; ++ind) {
      if (!AddTerm(sum, density, Residual(fit.TRAIT[ind], e))) return false;
    }
    return true;
  }
  LinkedResiduals(fit, n);
  for (int32_t ind = 1; ind <= n; ++ind) {
    if (!AddTerm(sum, density, work.residuals[ind])) return false;
  }
  return true;
}

}  // namespace

// A vector is refused (LOGLIK_INFEASIBLE) when the mapping finds it infeasible, and also
// when it has no density: a variance X(9) not above 0, a class mean beyond the range of a
// 4-byte real, or a log10 likelihood beyond the range of an 8-byte real.
double LogLikelihood(const RunInputs& in, FitState& fit) {
  if (MapParameters(in, fit) == MAP_INFEASIBLE) return LOGLIK_INFEASIBLE;
  const double v = fit.point.X[VARIANCE];
  if (!(v > 0.0) || !FormClassMeans(fit.work)) return LOGLIK_INFEASIBLE;
  double sum = 0.0;
  return SumOfTerms(in, fit, Log10DensityFor(v), sum) ? sum : LOGLIK_INFEASIBLE;
}

}  // namespace lodscan

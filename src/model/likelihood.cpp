// Log10 likelihood of the analysed trait: a normal density around the class-weighted mean.
#include "model/likelihood.h"

#include <cfloat>
#include <cmath>

#include "model/class_weights.h"
#include "model/model_tables.h"
#include "model/normal_density.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

constexpr int VARIANCE = 9;  // X(9): residual variance
constexpr double NOT_LINKED_WEIGHT = 0.125;

// Class means from COEF, each sum formed in 8-byte reals and held as a 4-byte real.
// False when a mean does not fit a 4-byte real.
bool FormClassMeans() {
  const double* c = MT.COEF;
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
    MT.CLASSMEAN[k] = static_cast<float>(sum[k]);
  }
  return true;
}

// Expected value: the class means weighted, accumulated from 0 in class order.
double ExpectedValue(const double* w) {
  double e = 0.0;
  for (int k = 1; k <= NCLASS; ++k) {
    e = static_cast<double>(static_cast<long double>(e) +
                            static_cast<long double>(MT.CLASSMEAN[k]) * w[k]);
  }
  return e;
}

// The same sum over the classes of nonzero weight only: a class of weight 0 adds an exact
// 0 to a sum that is never -0, so leaving it out changes nothing.
double ExpectedValue(const ClassWeightRow& row) {
  double e = 0.0;
  for (int32_t j = 0; j < row.nonzero; ++j) {
    const int k = row.cls[j];
    e = static_cast<double>(static_cast<long double>(e) +
                            static_cast<long double>(MT.CLASSMEAN[k]) * row.w[k]);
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

int32_t IndividualCount() {
  if (RS.NIND <= 0) return 0;
  return RS.NIND < MAX_IND ? RS.NIND : MAX_IND;
}

// Residuals of the linked model, one per individual. The individuals do not depend on each
// other here, so this pass runs apart from the summation, whose order is fixed.
double residuals[MAX_IND + 1];

// Two individuals' expected values side by side: two independent rounding chains that the
// processor can overlap. Classes of weight 0 add an exact 0 and change nothing.
void ExpectedValuePair(const ClassWeightRow& a, const ClassWeightRow& b, double& ea, double& eb) {
  double sa = 0.0;
  double sb = 0.0;
  for (int k = 1; k <= NCLASS; ++k) {
    const long double cm = MT.CLASSMEAN[k];
    sa = static_cast<double>(static_cast<long double>(sa) + cm * a.w[k]);
    sb = static_cast<double>(static_cast<long double>(sb) + cm * b.w[k]);
  }
  ea = sa;
  eb = sb;
}

void LinkedResiduals(int32_t n, int32_t t) {
  int32_t ind = 1;
  for (; ind + 1 <= n; ind += 2) {
    double ea = 0.0;
    double eb = 0.0;
    ExpectedValuePair(ClassWeightsOf(ind), ClassWeightsOf(ind + 1), ea, eb);
    residuals[ind] = Residual(RS.Y[ind][t], ea);
    residuals[ind + 1] = Residual(RS.Y[ind + 1][t], eb);
  }
  if (ind <= n) residuals[ind] = Residual(RS.Y[ind][t], ExpectedValue(ClassWeightsOf(ind)));
  if (n >= 1) {
    const ClassWeightRow& last = ClassWeightsOf(n);
    for (int k = 1; k <= NCLASS; ++k) MT.CLASSW[k] = last.w[k];
  }
}

// Sum of the log10 densities in individual order; false when it is out of range.
bool SumOfTerms(const Log10Density& density, double& sum) {
  const int32_t n = IndividualCount();
  const int32_t t = RS.ITRAIT;
  if (RS.LINKED == 0) {
    for (int k = 1; k <= NCLASS; ++k) MT.CLASSW[k] = NOT_LINKED_WEIGHT;
    const double e = ExpectedValue(MT.CLASSW);  // the same for every individual
    for (int32_t ind = 1; ind <= n; ++ind) {
      if (!AddTerm(sum, density, Residual(RS.Y[ind][t], e))) return false;
    }
    return true;
  }
  LinkedResiduals(n, t);
  for (int32_t ind = 1; ind <= n; ++ind) {
    if (!AddTerm(sum, density, residuals[ind])) return false;
  }
  return true;
}

}  // namespace

// A vector is refused (LOGLIK_INFEASIBLE) when the mapping finds it infeasible, and also
// when it has no density: a variance X(9) not above 0, a class mean beyond the range of a
// 4-byte real, or a log10 likelihood beyond the range of an 8-byte real. The analysed
// trait must be a column of Y.
void LogLikelihood(double& value) {
  if (MapParameters() == MAP_INFEASIBLE) {
    value = LOGLIK_INFEASIBLE;
    return;
  }
  const double v = RS.X[VARIANCE];
  if (!(v > 0.0) || RS.ITRAIT < 1 || RS.ITRAIT > MAX_TRAIT || !FormClassMeans()) {
    value = LOGLIK_INFEASIBLE;
    return;
  }
  double sum = 0.0;
  value = SumOfTerms(Log10DensityFor(v), sum) ? sum : LOGLIK_INFEASIBLE;
}

}  // namespace lodscan

// Mapping of the parameter vector onto the model: ties, bounds of the free parameters, COEF.
#include "model/likelihood.h"

namespace lodscan {

namespace {

// LINK(I) = I: independent; k or -k: X(I) takes the value (or minus the value) X(k) holds
// at that moment. An entry of 0 or beyond the parameter count names no parameter and ties
// nothing. The entries of -I were made I, and tied parameters held, once for the run.
void ApplyTies(const RunInputs& in, int32_t n, double* x) {
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t link = in.LINK[i];
    if (link == i || link == 0 || link > n || link < -n) continue;
    x[i] = link > 0 ? x[link] : -x[-link];
  }
}

// A free parameter must lie strictly inside its bounds.
bool FreeParametersInside(const RunInputs& in, int32_t n, const double* x) {
  for (int32_t i = 1; i <= n; ++i) {
    if (in.FREEFIT[i] != 0 && !(in.GL[i] < x[i] && x[i] < in.GR[i])) return false;
  }
  return true;
}

}  // namespace

double MapParameters(const RunInputs& in, FitState& fit, double* x) {
  const int32_t n = ParametersInTable(fit.NPAR);
  ApplyTies(in, n, x);
  if (!FreeParametersInside(in, n, x)) return MAP_INFEASIBLE;
  for (int k = 1; k <= NCLASS; ++k) fit.work.COEF[k] = x[k];
  for (int32_t k = 1; k <= in.NCOVAR; ++k) fit.work.COVCOEF[k] = x[in.COVPAR[k]];
  return 1.0;
}

}  // namespace lodscan

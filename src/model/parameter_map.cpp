// Mapping of the parameter vector onto the model: ties, bounds of the free parameters, COEF.
#include "model/likelihood.h"
#include "model/model_tables.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

int32_t ParameterCount() {
  if (RS.NPAR <= 0) return 0;
  return RS.NPAR < IMAX_PARAMETERS ? RS.NPAR : IMAX_PARAMETERS;
}

// LINK(I) = I: independent; -I: no tie either, rewritten to I; k or -k: X(I) takes the
// value (or minus the value) X(k) holds at that moment, and I is no longer free. An entry
// of 0 or beyond the parameter count names no parameter and ties nothing.
void ApplyTies(int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t link = RS.LINK[i];
    if (link == i) continue;
    if (link == -i) {
      RS.LINK[i] = i;
      continue;
    }
    if (link == 0 || link > n || link < -n) continue;
    RS.FREE[i] = 0;
    RS.X[i] = link > 0 ? RS.X[link] : -RS.X[-link];
  }
}

// A free parameter must lie strictly inside its bounds.
bool FreeParametersInside(int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    if (RS.FREE[i] != 0 && !(RS.GL[i] < RS.X[i] && RS.X[i] < RS.GR[i])) return false;
  }
  return true;
}

}  // namespace

double MapParameters() {
  const int32_t n = ParameterCount();
  ApplyTies(n);
  if (!FreeParametersInside(n)) return MAP_INFEASIBLE;
  for (int k = 1; k <= NCLASS; ++k) MT.COEF[k] = RS.X[k];
  return 1.0;
}

}  // namespace lodscan

// The objective: parameter ties and bounds, and the log10 likelihood of the analysed trait.
#pragma once

#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {

inline constexpr double MAP_INFEASIBLE = -999999984306749440.0;     // -1.0E18 as a 4-byte real
inline constexpr double LOGLIK_INFEASIBLE = -99999998430674944.0;   // -1.0E17 as a 4-byte real

// Applies the ties to the fit's X, tests the free parameters against their bounds and
// copies COEF. Returns 1.0 when the vector is feasible, MAP_INFEASIBLE when it is not.
double MapParameters(const RunInputs& in, FitState& fit);

// Log10 likelihood of the fit's trait values at the fit's X (LOGLIK_INFEASIBLE for an
// infeasible vector), with the gene slots' probabilities PQ when LINKED is 1.
double LogLikelihood(const RunInputs& in, FitState& fit);

// Normal density of residual r for variance v.
double NormalDensity(double r, double v);

}  // namespace lodscan

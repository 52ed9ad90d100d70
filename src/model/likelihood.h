// The objective: parameter ties and bounds, and the log10 likelihood of the analysed trait.
#pragma once

#include "core/infeasible.h"
#include "core/judged_value.h"
#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {


// Applies the ties to x (parameters 1..NPAR of the fit), tests the free parameters against
// their bounds and copies COEF. Returns 1.0 when the vector is feasible, MAP_INFEASIBLE
// when it is not.
double MapParameters(const RunInputs& in, FitState& fit, double* x);

// Log10 likelihood of the fit's trait values at the fit's X (LOGLIK_INFEASIBLE for an
// infeasible vector), with the gene slots' probabilities PQ when LINKED is 1. The fit's
// groups must have been formed for its LINKED, TRAIT and PQ (GroupIndividuals).
double LogLikelihood(const RunInputs& in, FitState& fit);

// The same value at the parameter values x as they were before an evaluation: the ties
// are applied to a copy, the fit's X is left as it is.
double LogLikelihoodAt(const RunInputs& in, FitState& fit, const double* x);

// Makes the exact values at parameter values xs[0..count) (as LogLikelihoodAt would, count at
// most EXACT_AHEAD + 1) side by side, and keeps them for LogLikelihoodAt to find: the
// individuals' sums of the points are independent chains that the processor overlaps.
void ExactValuesAhead(const RunInputs& in, FitState& fit, const double* const* xs, int32_t count);

// The log10 likelihood at the fit's X as the fit's mode asks: exact, or the fast value of
// the group statistics with its bound (the exact value where no bound can be trusted).
JudgedValue JudgedLogLikelihood(const RunInputs& in, FitState& fit);

}  // namespace lodscan

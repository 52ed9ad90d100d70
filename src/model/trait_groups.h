// Groups of individuals with the same class-weight row, and their trait statistics.
#pragma once

#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {

// Forms the groups of the fit's individuals from its PQ (LINKED 1; one group when LINKED
// is 0) and the statistics of its trait values TRAIT. Individuals whose three probabilities
// have the same bits share a group; groups are numbered in the order of their first member.
void GroupIndividuals(const RunInputs& in, FitState& fit);

}  // namespace lodscan

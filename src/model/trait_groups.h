// Groups of individuals with the same class-weight row, and their trait statistics.
#pragma once

#include <cstdint>
#include <vector>

#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {

// Forms the groups of the fit's individuals from its PQ (LINKED 1; one group when LINKED
// is 0) and the statistics of its trait values TRAIT. Individuals whose three probabilities
// have the same bits share a group; groups are numbered in the order of their first member.
void GroupIndividuals(const RunInputs& in, FitState& fit);

// The same for a linked fit whose three gene slots sit at one position, whose individuals'
// groups by the bits of that position's probability are known: group(1..n) (numbered in
// the order of their first members) and p per group. With the slots at one position the
// three probabilities are one, so these are the groups GroupIndividuals forms from PQ,
// which is not read (nor filled).
void GroupIndividualsAt(const RunInputs& in, const uint16_t* group, const std::vector<double>& p, FitState& fit);

}  // namespace lodscan

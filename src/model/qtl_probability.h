// Probability that an individual carries genotype 1 at a putative gene, from flanking markers.
#pragma once

#include <cstdint>
#include <optional>

#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {

// Probability that individual ind has genotype 1 at position p (cM) of group g; none when
// p lies in no interval of g (the "NON REULEZZZ" stop of the run).
std::optional<double> QtlGenotypeProbability(const RunInputs& in, int32_t ind, int32_t g, double p);

// PQ(s, i) for i = 1..NIND and s = 1..3, from the fit's gene slots. False, with the
// probabilities filled so far, when a slot lies in no interval of its group.
bool FillQtlProbabilities(const RunInputs& in, FitState& fit);

}  // namespace lodscan

// Class weights of an individual from its gene probabilities, kept while the probabilities stay.
#pragma once

#include <cstdint>

#include "model/fit_state.h"

namespace lodscan {

// The weights of individual ind (1..MAX_IND) from the fit's PQ(1..3, ind): the products of
// the class table, each formed with a 64-bit mantissa and held as an 8-byte real. A row is
// formed again only when one of the three probabilities has changed since it was last formed.
const ClassWeightRow& ClassWeightsOf(FitState& fit, int32_t ind);

}  // namespace lodscan

// Class weights of an individual from its three gene probabilities.
#pragma once

#include "model/fit_state.h"

namespace lodscan {

// The weights of the linked model from P1, P2, P3: the products of the class table, each
// formed with a 64-bit mantissa and held as an 8-byte real.
ClassWeightRow LinkedWeightRow(double p1, double p2, double p3);

// The weights of the model without genes: 0.125 for every class.
ClassWeightRow NotLinkedWeightRow();

}  // namespace lodscan

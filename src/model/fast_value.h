// A fast log10 likelihood from the groups' trait statistics, with a bound on its distance
// from the exact value of the ordered sum over individuals.
#pragma once

#include <cstdint>

#include "model/fit_state.h"

namespace lodscan {

// value: the fast log10 likelihood; bound: |value - exact| <= bound, where exact is what
// the exact evaluation gives bit for bit. Not trusted when an intermediate is not finite
// or the values come near the range of 8-byte reals: the exact value must be made then.
struct FastLogLikelihood {
  double value;
  double bound;
  bool trusted;
};

// From the groups' statistics and weight rows and the class means in the work area, for n
// individuals and the variance v, in 8-byte reals. Costs O(groups); the work area keeps the
// density's constant of the last variance.
FastLogLikelihood FastValue(LikelihoodWork& work, int32_t n, double v);

}  // namespace lodscan

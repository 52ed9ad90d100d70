// A point of a search: the parameter values X, the search steps STEP and the cycle count ITER.
#pragma once

#include <cstdint>

#include "core/limits.h"

namespace lodscan {

// Indexed from 1; entries beyond the parameter count stay as they are.
struct ParameterPoint {
  double X[IMAX_PARAMETERS + 1];
  double STEP[IMAX_PARAMETERS + 1];
  int32_t ITER;
};

}  // namespace lodscan
